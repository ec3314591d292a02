#pragma once

// What the drawing view asks of the main window: the tool palette's chosen button, the focus
// of the Resize palette and the four coordinate fields. The main window installs its own;
// until then nothing is shown.

#include <string>

class CMainFrameServices {
public:
    virtual ~CMainFrameServices() = default;

    // The tool palette shows the tool's button (a command id) as chosen.
    virtual void SelectTool(int toolId) = 0;
    // Moves the keyboard focus into the Resize palette's first field.
    virtual void FocusResizePalette() = 0;
    // The text of coordinate field 0 to 3 (UTF-8).
    virtual void SetCoordinateFieldText(int field, const std::string& text) = 0;
};

class CInertMainFrameServices : public CMainFrameServices {
public:
    void SelectTool(int) override {}
    void FocusResizePalette() override {}
    void SetCoordinateFieldText(int, const std::string&) override {}
};

// The main window's services (not owned); null puts the inert ones back.
CMainFrameServices& MainFrameServices();
void SetMainFrameServices(CMainFrameServices* services);
