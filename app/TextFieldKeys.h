#pragma once

// The editing keys of a text field inside the main window (the symbol form's fields, the report
// editor's cell box): Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z act on the field that has the
// keyboard focus, ahead of the main window's shortcuts for the same keys, which would otherwise
// select, copy, cut, paste or undo in the drawing.

class wxKeyEvent;
class wxWindow;

// Carries the key out on the focused text field of the window; false when the focus is not in a
// text field of that window or the key is not one of these.
bool HandleTextFieldKey(wxWindow& window, const wxKeyEvent& event);
