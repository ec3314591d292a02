#pragma once

// Load Layer: lists the layers of a drawing opened in the background and lets the user pick the
// one to load into the current drawing. "Load" is enabled once a row is picked; a double click
// does nothing.

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxListBox;

class CLoadLayerDlg : public wxDialog {
public:
    // The title of the drawing whose layers are listed, and its layers' names by index.
    CLoadLayerDlg(const std::string& title, const std::vector<std::string>& layerNames, wxWindow* parent);
    // The picked row (layer index), -1 when none.
    int GetPickedRow() const;
    wxListBox* GetList() const { return m_list; }
    wxButton* GetLoadButton() const { return m_load; }

private:
    wxListBox* m_list;
    wxButton* m_load;
};
