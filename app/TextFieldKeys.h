#pragma once

// The editing keys of a text field inside the main window: Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and
// Ctrl+Z act on the field that has the keyboard focus, ahead of the main window's shortcuts for
// the same keys, which would otherwise select, copy, cut, paste or undo in the drawing. Copy, Cut
// and Paste in a field of a window that handles them itself stay that window's (the symbol
// library's form copies, cuts and pastes its symbols; the report editor its cell box).

#include "platform/WinTypes.h"

#include <functional>

class wxKeyEvent;
class wxWindow;

// Whether the window that holds the focused field handles the command itself.
using TextFieldCommandClaim = std::function<bool(wxWindow& field, UINT command)>;

// Carries the key out on the focused text field of the window; false when the focus is not in a
// text field of that window, the key is not one of these, or the field's window claims it.
bool HandleTextFieldKey(wxWindow& window, const wxKeyEvent& event, const TextFieldCommandClaim& claimed);
