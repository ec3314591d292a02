#pragma once

// A bar of picture buttons drawn by the program itself: each button carries a command, a
// picture from the bar's image list, a state (enabled, checked, pressed) and a row break after
// it. A click sends the button's command to the bar's owner; at idle time the owner's update
// handlers enable and check the buttons. The tool, accessory, dimension and alignment palettes
// are such bars. Layout and hit testing are headless (static), so that they are checked
// without a window.

#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"
#include "platform/wx/SurfaceWindow.h"

#include <span>
#include <string>
#include <vector>

class CFloatingPalette;
class wxTimerEvent;

struct PaletteButton {
    UINT command = 0;   // 0 for a separator
    int image = -1;     // index in the image list; -1 for none
    bool wrap = false;  // the row ends after this button
    bool separator = false;
    int separatorWidth = 6;
    bool enabled = false; // until the owner's update handler says otherwise
    bool checked = false;
};

class CPaletteToolBar : public CSurfaceWindow {
public:
    // Borders 1, 1, 1, 1; buttons 27 by 24 holding 20 by 18 pictures.
    static constexpr int kBorder = 1;
    static constexpr int kButtonWidth = 27;
    static constexpr int kButtonHeight = 24;
    static constexpr int kImageWidth = 20;
    static constexpr int kImageHeight = 18;

    CPaletteToolBar(wxWindow* parent, int id, CFloatingPalette* palette);
    ~CPaletteToolBar() override;

    // Adds the pictures of a strip (20-pixel cells side by side) to the image list; answers the
    // index of the first.
    int AddImages(const CBitmap& strip);
    int AddButton(const PaletteButton& button);
    // Adds one button per (command, bitmap) pair, each with its picture; a row ends after the
    // buttons for which `wrapAfter(index)` holds. False when a picture is missing.
    struct CommandPicture {
        UINT command;
        UINT bitmap;
    };
    bool AddPictureButtons(std::span<const CommandPicture> buttons, bool (*wrapAfter)(int index));
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    PaletteButton& GetButton(int index) { return m_buttons[static_cast<std::size_t>(index)]; }
    const PaletteButton& GetButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    const std::vector<PaletteButton>& GetButtons() const { return m_buttons; }
    // The index of the button carrying `command`, or -1.
    int CommandToIndex(UINT command) const;
    // The button's rectangle in client coordinates.
    RECT GetItemRect(int index) const;
    // Changes a button's command and picture, keeping its style.
    void SetButtonInfo(int index, UINT command, int image);
    // Lays the buttons out again and resizes the bar to fit them.
    void Relayout();
    // The button under a client point, or -1 (separators are never hit).
    int HitTestButton(POINT pt) const;
    // The command of the button under a client point, or 0.
    UINT HitTestCommand(POINT pt) const;

    // Asks the owner's update handlers for every button's state now (done at idle time).
    void UpdateButtonStates();

    // --- Layout (headless) --------------------------------------------------------------
    // The buttons' rectangles, in order, laid out in rows from the border; a wrap ends a row.
    static std::vector<RECT> LayoutButtons(const std::vector<PaletteButton>& buttons);
    // The size that holds them all, borders included.
    static SIZE LayoutSize(const std::vector<PaletteButton>& buttons);

protected:
    void OnDraw(CDC* dc) override;
    // Mouse handling; the tool palette adds press-and-hold around it.
    virtual void OnLeftDown(POINT pt);
    virtual void OnLeftUp(POINT pt);
    void OnMouseMove(POINT pt);
    // Draws one button's picture in the rectangle (pressed pictures are offset by one pixel).
    void DrawButton(CDC& dc, int index, const RECT& rect);

    CFloatingPalette* m_palette;
    std::vector<PaletteButton> m_buttons;
    std::vector<RECT> m_rects;
    CBitmap m_images; // the image list: 20 by 18 cells side by side
    int m_imageCount = 0;
    int m_pressed = -1;    // the button being clicked
    bool m_pressedIn = false; // the pointer is over it
    int m_tipButton = -1;

private:
    void OnIdle(class wxIdleEvent& event);
    void UpdateTip(int index);
};
