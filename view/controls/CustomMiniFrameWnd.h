#pragma once

// A small floating frame with the program's own dark caption: a 32-pixel band with the title
// and a close glyph, 1-pixel black borders, no window-manager decorations. A drag in the band
// left of the close square moves the frame; a click in the close square closes it. Frames that
// are resizable are sized from their edges, and with the grip flag from a wide bottom-right
// corner. The Layers and Library windows use it with both flags set.
//
// The zones are worked out by the static functions below, without a window, so that they can be
// checked headless; the window only applies them.

#include "platform/WinTypes.h"

#include <wx/frame.h>

class CCaptionSurface;

// Where a point of a mini frame falls.
enum class MiniFrameZone {
    Client,
    Close,   // the close square of the band
    Caption, // the rest of the band: moves the frame
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A top-level window that owns floating frames: its caption stays active while one of them is
// the active window, as the main window of a desktop program does for its tool windows.
class CFloatingWindowOwner {
public:
    virtual ~CFloatingWindowOwner() = default;
    // The caption shows the active state, or not.
    virtual void NcActivate(bool active) = 0;
    virtual bool IsCaptionActive() const = 0;
};

class CCustomMiniFrameWnd : public wxFrame {
public:
    static constexpr int kCaptionHeight = 32;
    // The band's close square is 40 by 40, or 24 wide when the inner width is under 120 pixels;
    // clicks close from the rightmost 40 pixels, or 20 when the window is narrower than 120.
    static constexpr int kButtonSize = 40;
    static constexpr int kNarrowWidth = 120;
    // The sizing border: padded border plus frame border width.
    static constexpr int kSizingBorder = 4;

    CCustomMiniFrameWnd();
    ~CCustomMiniFrameWnd() override;

    // A floating frame over `owner` (which it stays on top of), hidden until shown.
    bool Create(wxWindow* owner, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The window that holds the frame's contents: place children in GetInnerRect of it.
    wxWindow* GetClientWindow() const;
    // The area below the band and inside the borders, in client coordinates.
    RECT GetInnerRect() const;
    // Sizes the frame so that its inner area is `inner` (the band and borders added).
    void SetInnerSize(int width, int height);

    void SetResizable(bool resizable) { m_resizable = resizable; }
    void SetBottomRightGrip(bool grip) { m_bottomRightGrip = grip; }
    bool IsResizable() const { return m_resizable; }

    // Repaints band and borders.
    void RedrawFrame();

    // Whether the frame counts as active: its owner or one of the owner's floating frames is
    // the active window. The frames follow the owner's activation, the owner theirs.
    bool IsCaptionActive() const { return m_captionActive; }
    // The owner's floating status changed.
    void OnFloatStatus(bool activate);
    // Tells every floating frame that the owner owns, at any depth, its new status.
    static void NotifyFloatingWindows(wxWindow* owner, bool activate);

    // --- Geometry (headless) ------------------------------------------------------------
    // The close square drawn at the right end of the band (client coordinates).
    static RECT CloseGlyphRect(int clientWidth);
    // Where a click or a press at `pt` (client coordinates) falls in a window of this size.
    static MiniFrameZone HitZone(SIZE size, POINT pt, bool resizable, bool grip, bool maximised);

protected:
    // Paints the band; the dock frame paints its own variant.
    virtual void PaintFrame(class CDC& dc, const RECT& client);
    // The contents were resized or laid out again.
    virtual void RecalcLayout();

    bool m_resizable = false;
    bool m_bottomRightGrip = false;

private:
    friend class CCaptionSurface;
    void OnSurfaceMouse(class wxMouseEvent& event);
    void OnClose(class wxCloseEvent& event);
    void OnActivate(class wxActivateEvent& event);

    CCaptionSurface* m_surface = nullptr;
    bool m_captionActive = false;
    // A move or size drag under way.
    MiniFrameZone m_dragZone = MiniFrameZone::Client;
    wxPoint m_dragStartMouse;
    wxRect m_dragStartRect;
};
