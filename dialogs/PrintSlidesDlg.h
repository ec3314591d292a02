#pragma once

// Print Slides: each layer printed as a slide, reduced to one sheet or full size over the
// drawing's pages, optionally over the bottom layer as a master. The master box is disabled
// when the drawing has one layer.

#include "view/PrintCommands.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class CZandrelDoc;

class CPrintSlidesDlg : public wxDialog {
public:
    CPrintSlidesDlg(const CZandrelDoc& document, wxWindow* parent);

    bool TransferDataFromWindow() override;
    const PrintSlidesChoice& GetChoice() const { return m_choice; }
    wxRadioButton* GetSizeButton(int size) const { return size == 0 ? m_reduced : m_full; }
    wxCheckBox* GetMasterBox() const { return m_master; }

private:
    PrintSlidesChoice m_choice;
    wxRadioButton* m_reduced = nullptr;
    wxRadioButton* m_full = nullptr;
    wxCheckBox* m_master = nullptr;
};

// Print Special > Slides asks with this dialog.
void InstallPrintSlidesDialog();
