#pragma once

// What the drawing view asks of the main window: the tool palette's chosen button, the focus
// of the Resize palette, the prompt in the status bar, the four coordinate fields and the
// fields of the show-size and resize palettes. The main window installs its own; until then
// nothing is shown.

#include "platform/WinTypes.h"

#include <string>

class CZandrelDoc;
struct FillModel;

class CMainFrameServices {
public:
    virtual ~CMainFrameServices() = default;

    // The tool palette shows the tool's button (a command id) as chosen.
    virtual void SelectTool(int toolId) = 0;
    // Moves the keyboard focus into the Resize palette's first field.
    virtual void FocusResizePalette() = 0;
    // The text of coordinate field 0 to 3 (UTF-8).
    virtual void SetCoordinateFieldText(int field, const std::string& text) = 0;
    // The status bar's message pane (UTF-8); empty puts the idle prompt back.
    virtual void SetStatusPrompt(const std::string& text) = 0;
    // Show-size field 0 to 3 (controls 41165 to 41168; UTF-8).
    virtual void SetShowSizeText(int field, const std::string& text) = 0;
    // A field of the resize palette (controls 41176 to 41190): its text, and whether shown.
    virtual void SetResizeFieldText(UINT controlId, const std::string& text) = 0;
    virtual std::string GetResizeFieldText(UINT controlId) const = 0;
    virtual void ShowResizeField(UINT controlId, bool show) = 0;
    // The attribute-settings window shows the fill of the selection (its kind 0: nothing),
    // painted with the drawing's palette and fill list.
    virtual void ShowSelectionFill(const FillModel&, CZandrelDoc&) {}
    // The dimension palette's type list: its current choice, -1 without the palette.
    virtual int GetDimensionTypeChoice() const { return -1; }
};

class CInertMainFrameServices : public CMainFrameServices {
public:
    void SelectTool(int) override {}
    void FocusResizePalette() override {}
    void SetCoordinateFieldText(int, const std::string&) override {}
    void SetStatusPrompt(const std::string&) override {}
    void SetShowSizeText(int, const std::string&) override {}
    void SetResizeFieldText(UINT, const std::string&) override {}
    std::string GetResizeFieldText(UINT) const override { return {}; }
    void ShowResizeField(UINT, bool) override {}
};

// The main window's services (not owned); null puts the inert ones back.
CMainFrameServices& MainFrameServices();
void SetMainFrameServices(CMainFrameServices* services);
