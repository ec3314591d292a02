/*
 * Matches a Ctrl key press against a small table and calls the matching wxTextEntryBase method on
 * the focused field. True means the key was used up here; false leaves it to the caller.
 */
#include "app/TextFieldKeys.h"

#include "view/CommandIds.h"

#include <wx/event.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

bool HandleTextFieldKey(wxWindow& window, const wxKeyEvent& event, const TextFieldCommandClaim& claimed)
{
    // The modifiers must be Ctrl alone, so Ctrl+Shift+Z is not taken for Undo.
    if (event.GetModifiers() != wxMOD_CONTROL)
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    // A null focus gives a null field, so the test below covers both.
    auto* field = dynamic_cast<wxTextEntry*>(focus);
    if (field == nullptr || wxGetTopLevelParent(focus) != &window)
        return false;
    // Select All and Undo are always the field's; Copy, Cut and Paste unless its window claims them.
    const struct {
        int key;
        UINT command;
        void (wxTextEntryBase::*act)();
    } keys[] = {{'A', 0, &wxTextEntryBase::SelectAll},
                {'Z', 0, &wxTextEntryBase::Undo},
                {'C', kCmdCopy, &wxTextEntryBase::Copy},
                {'X', kCmdCut, &wxTextEntryBase::Cut},
                {'V', kCmdPaste, &wxTextEntryBase::Paste}};
    for (const auto& key : keys)
        if (event.GetKeyCode() == key.key) {
            // An empty claim function means no claim; calling it would throw.
            if (key.command != 0 && claimed && claimed(*focus, key.command))
                return false;
            (field->*key.act)();
            return true;
        }
    return false;
}
