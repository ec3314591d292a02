#pragma once

// In-place editors for list-like windows: a text box and a drop-down choice that the owner
// places over an entry, shows and focuses. When editing ends (the control loses the focus, or the
// drop-down closes) the owner gets one wxEVT_LIST_EDIT_DONE event, sent at once, whose event
// object is the control; the owner then reads the value and hides the control. Each showing
// ends at most once, however many focus changes follow.

#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/textctrl.h>

wxDECLARE_EVENT(wxEVT_LIST_EDIT_DONE, wxCommandEvent);

class CListEditBox : public wxTextCtrl {
public:
    CListEditBox(wxWindow* parent, wxWindowID id);
    // The window told when editing ends (not owned).
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    // Shows the box over rect (parent coordinates) with the text, all of it selected and focused;
    // a rect lower than the box's font and frame need is grown about its middle to that height.
    void Begin(const wxRect& rect, const wxString& text);
    bool IsEditing() const { return m_editing; }
    // Ends editing now (Return in the box): the owner gets its one event.
    void Finish();
    // Ends editing without telling the owner (the owner has taken the value).
    void Stop() { m_editing = false; }

private:
    wxWindow* m_owner = nullptr;
    bool m_editing = false;
};

class CListComboBox : public wxComboBox {
public:
    CListComboBox(wxWindow* parent, wxWindowID id);
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    // Shows the drop-down over rect with the entries, `selected` chosen (-1 none), and opens it.
    void Begin(const wxRect& rect, const wxArrayString& entries, int selected);
    bool IsEditing() const { return m_editing; }
    void Finish();
    void Stop() { m_editing = m_open = false; }

private:
    wxWindow* m_owner = nullptr;
    bool m_editing = false;
    bool m_open = false; // the list is down: the focus is with it, editing goes on
};
