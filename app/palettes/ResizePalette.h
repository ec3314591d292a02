#pragma once

// The resize palette: fields for the sizes and position of the selected shape, absolute or
// relative, with "Select Pt." and "Apply", laid out in dialog units. It starts collapsed: the
// position group is hidden and the buttons sit right below the size fields. Enter in a field
// applies (41192) when "Apply" is enabled and keeps the focus where it was.

#include "app/palettes/FloatingPalette.h"

#include <string>

class wxPanel;
class wxWindow;

class CResizePalette : public CFloatingPalette {
public:
    static constexpr UINT kApplyId = 41192;

    CResizePalette();
    bool Create(wxWindow* frame) override;

    // The panel of controls (null before Create).
    wxPanel* GetPanel() const { return m_panel; }
    // The control of a command or control id (41174 to 41192, 1163 to 1165), or null.
    wxWindow* GetControl(UINT id) const;
    bool IsExpanded() const { return m_expanded; }
    // Gives the keyboard focus to the palette's first shown field, when the palette is shown.
    void FocusFirstField();
    // Enter in the palette: true when it was taken (applied), false when it should reach the
    // focused control as usual.
    bool HandleEnter();

private:
    wxPanel* m_panel = nullptr;
    bool m_expanded = true;
};
