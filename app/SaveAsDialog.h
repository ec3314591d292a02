#pragma once

// The Save As dialog: the file types of string 1057 (each pattern in both cases), the first one
// chosen at the start. Choosing another type gives the typed name that type's extension. A name
// typed without an extension of the list is written with the chosen type's ("plan.old" as
// "plan.old.z55"): when a file of that name exists, Save asks whether to replace it, and No
// keeps the dialog open so that another name can be chosen (AskBeforeReplacingWrittenFile).

#include "platform/wx/WxGtkServices.h"

#include <wx/filedlg.h>

#include <string>

class CSaveAsDialog : public wxFileDialog {
public:
    CSaveAsDialog(wxWindow* parent, const std::string& folder, const std::string& initialName);

    // The name in the box (UTF-8) and the chosen 1-based type.
    std::string GetTypedName();
    int GetSaveAsType() const { return GetFilterIndex() + 1; }
    // The path that will be written: the chosen one, with the type's extension when its name has
    // none of the list (ChooseSaveAsType).
    std::string GetPathToWrite() const;

private:
    CFileDialogTypeWatch m_typeWatch;
};
