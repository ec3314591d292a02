#pragma once

// The message boxes of the layer windows (the Layers window and Layer Setup), over the window
// that asks, in the product's name.

#include "view/layers/LayerDoc.h"

class wxWindow;

class CWxLayerPrompts : public CLayerWindowHost {
public:
    bool AskYesNo(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowMessage(const std::string& text, std::uint32_t icon) override;

protected:
    // The window the boxes belong to.
    virtual wxWindow* PromptParent() = 0;
};
