#include "platform/wx/ListEditControls.h"

#include <algorithm>

wxDEFINE_EVENT(wxEVT_LIST_EDIT_DONE, wxCommandEvent);

namespace {

void SendDone(wxWindow* owner, wxWindow* control)
{
    if (owner == nullptr)
        return;
    wxCommandEvent done(wxEVT_LIST_EDIT_DONE, control->GetId());
    done.SetEventObject(control);
    owner->GetEventHandler()->ProcessEvent(done);
}

} // namespace

CListEditBox::CListEditBox(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxTE_PROCESS_ENTER | wxBORDER_SIMPLE)
{
    Hide();
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // After the focus change is complete, so the owner may move the focus itself. The focus
        // may also come straight back: a box shown while a menu still holds the keyboard (Rename
        // Item) loses it to the closing menu and gets it back. Editing ends only when the focus
        // is elsewhere by then.
        CallAfter([this] {
            if (wxWindow::FindFocus() != this)
                Finish();
        });
    });
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Finish(); });
}

void CListEditBox::Begin(const wxRect& rect, const wxString& text)
{
    // The toolkit draws nothing of a box lower or narrower than its font and frame need: such a
    // box grows to that size, centred on the entry it edits (an entry of no width, say, that has
    // no text to take its place from).
    const wxSize least = GetSizeFromTextSize(GetTextExtent("MMMM").x);
    wxRect placed = rect;
    placed.height = std::max(rect.height, least.y);
    placed.y -= (placed.height - rect.height) / 2;
    placed.width = std::max(rect.width, least.x);
    placed.x -= (placed.width - rect.width) / 2;
    SetSize(placed);
    ChangeValue(text);
    m_editing = true;
    Show();
    SetFocus();
    SelectAll();
    SetInsertionPointEnd();
    SetSelection(-1, -1);
}

void CListEditBox::Finish()
{
    if (!m_editing)
        return;
    m_editing = false;
    SendDone(m_owner, this);
}

CListComboBox::CListComboBox(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY)
{
    Hide();
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { m_open = true; });
    // Closing the list, with or without a choice, ends the choice.
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) {
        m_open = false;
        CallAfter([this] { Finish(); });
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        if (!m_open)
            CallAfter([this] {
                if (!m_open)
                    Finish();
            });
    });
}

void CListComboBox::Begin(const wxRect& rect, const wxArrayString& entries, int selected)
{
    Set(entries);
    SetSelection(selected >= 0 && selected < int(entries.size()) ? selected : wxNOT_FOUND);
    SetSize(rect);
    m_editing = true;
    Show();
    SetFocus();
    Popup();
}

void CListComboBox::Finish()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_open = false;
    SendDone(m_owner, this);
}
