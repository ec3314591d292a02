#include "app/TextFieldKeys.h"

#include "view/CommandIds.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

bool HandleTextFieldKey(wxWindow& window, const wxKeyEvent& event, const TextFieldCommandClaim& claimed)
{
    if (event.GetModifiers() != wxMOD_CONTROL)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    auto* field = dynamic_cast<wxTextEntry*>(focus);
    if (field == nullptr || wxGetTopLevelParent(focus) != &window)
        return false;
    const auto claims = [&](UINT command) { return claimed && claimed(*focus, command); };
    switch (event.GetKeyCode()) {
    case 'A':
        field->SelectAll();
        return true;
    case 'Z':
        field->Undo();
        return true;
    case 'C':
        if (claims(kCmdCopy))
            return false;
        field->Copy();
        return true;
    case 'X':
        if (claims(kCmdCut))
            return false;
        field->Cut();
        return true;
    case 'V':
        if (claims(kCmdPaste))
            return false;
        field->Paste();
        return true;
    default:
        return false;
    }
}
