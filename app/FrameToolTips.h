#pragma once

// The main window's tool tips: every control that appears inside the window with a command's
// id, and no tip of its own, shows the command's whole string (the status prompt and the short
// tip, on two lines). Controls whose command has no string, and those of id 0, show none.

class wxWindow;

// Gives the controls of `frame` (those created later too) their commands' tips.
void InstallCommandToolTips(wxWindow* frame);
