#pragma once

// The Save As dialog: the file types of string 1057 (each pattern in both cases), the first one
// chosen at the start. Choosing another type gives the typed name that type's extension.

#include "platform/wx/WxGtkServices.h"

#include <wx/filedlg.h>

#include <string>

class CSaveAsDialog : public wxFileDialog {
public:
    CSaveAsDialog(wxWindow* parent, const std::string& folder, const std::string& initialName);

    // The name in the box (UTF-8) and the chosen 1-based type.
    std::string GetTypedName();
    int GetSaveAsType() const { return GetFilterIndex() + 1; }

private:
    CFileDialogTypeWatch m_typeWatch;
};
