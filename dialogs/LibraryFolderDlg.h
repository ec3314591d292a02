#pragma once

// The folder browser of New Library and Open Library: a tree of folders (the home folder and
// the file system), and for New Library a "&Library:" box for the new library's name. New
// Library keeps to its naming rules before it closes: a name that exists keeps the dialog open
// with the message that says so; a name with a path separator is refused. Open Library lists
// only folders that can hold libraries (none inside a library folder, none without
// subfolders).

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;
class wxTreeCtrl;
class wxTreeItemId;

class CLibraryFolderDlg : public wxDialog {
public:
    enum class Mode { NewLibrary, OpenLibrary };
    // The browser starting at `start` (the home folder when empty).
    CLibraryFolderDlg(wxWindow* parent, Mode mode, const std::string& start = {});

    // After OK: the library to add (New Library) or the folder to open (Open Library).
    const std::string& GetResultPath() const { return m_result; }
    // The folder selected now.
    std::string GetSelectedFolder() const;
    wxTreeCtrl* GetTree() const { return m_tree; }
    wxTextCtrl* GetNameBox() const { return m_name; }
    // Selects the folder's node, opening the nodes above it; false when it is not shown.
    bool SelectFolder(const std::string& path);
    // The OK button's check: true when the dialog may close with a result.
    bool Validate() override;

private:
    void Fill(const wxTreeItemId& node);
    wxTreeItemId AddFolder(const wxTreeItemId& parent, const std::string& name, const std::string& path);

    Mode m_mode;
    wxTreeCtrl* m_tree = nullptr;
    wxTextCtrl* m_name = nullptr;
    std::string m_filledName; // what the browser put into the name box
    std::string m_result;
};
