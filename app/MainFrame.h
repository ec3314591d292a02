#pragma once

// The program's main window. Its title begins with the product name, which is how a later
// start of the program recognises it.

#include <wx/frame.h>

class CMainFrame : public wxFrame {
public:
    CMainFrame() = default;

    // Creates the window from the main frame's resources; false when it cannot be created.
    bool LoadFrame();
};
