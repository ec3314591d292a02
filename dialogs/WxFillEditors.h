#pragma once

// The fill and dash-style editors as the program shows them: modal dialogs that edit a copy
// and hand it back on OK.

#include "view/models/FillEditors.h"

class CWxFillEditors : public CFillEditors {
public:
    bool Provides(Editor editor) const override;
    bool EditPattern(CDrawDocument& document, CDib& bitmap) override;
    int EditGradient(CZandrelDoc& document, CGradientPack& gradient, bool isNew) override;
    bool EditLineStyle(CZandrelDoc& document, BYTE* record) override;
};

// The drawing windows' fill and dash-style commands open these editors.
void InstallFillEditors();
