#include "app/TextFieldKeys.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

bool HandleTextFieldKey(wxWindow& window, const wxKeyEvent& event)
{
    if (event.GetModifiers() != wxMOD_CONTROL)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    auto* field = dynamic_cast<wxTextEntry*>(focus);
    if (field == nullptr || wxGetTopLevelParent(focus) != &window)
        return false;
    switch (event.GetKeyCode()) {
    case 'A':
        field->SelectAll();
        return true;
    case 'C':
        field->Copy();
        return true;
    case 'X':
        field->Cut();
        return true;
    case 'V':
        field->Paste();
        return true;
    case 'Z':
        field->Undo();
        return true;
    default:
        return false;
    }
}
