#pragma once

// Rename: asks for another name when a layer or report being added carries a name the drawing
// already has. The name is given and read back as UTF-8, so every character survives.

#include "platform/WinTypes.h"

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CRenameDlg : public wxDialog {
public:
    // kindStringId: 1160 for a layer, 1161 for a report.
    CRenameDlg(const std::string& name, UINT kindStringId, wxWindow* parent);
    // The name as edited (UTF-8).
    std::string GetTypedName() const;
    wxTextCtrl* GetNameEdit() const { return m_name; }

private:
    wxTextCtrl* m_name;
};
