#pragma once

// What every floating palette offers the main frame: each palette lives in a floating frame of
// its own (CCustomMiniDockFrameWnd) over the owner, and only its place and visibility change.
// The owner is the window given to Create: it receives the palette's commands as menu command
// events and answers their update events (enable, check, texts) at idle time; when it
// implements CPaletteHost, the palettes ask it for the rest.

#include "platform/WinTypes.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

#include <wx/gdicmn.h>
#include <wx/weakref.h>

class wxWindow;

// Control ids of the palettes (their bar ids in the saved palette state).
constexpr int kToolPaletteId = 20000;
constexpr int kAccPaletteId = 20002;
constexpr int kDimPaletteId = 20003;
constexpr int kResizePaletteId = 20004;
constexpr int kShowSizePaletteId = 20005;
constexpr int kAlignPaletteId = 20006;

class CFloatingPalette {
public:
    CFloatingPalette(const CFloatingPalette&) = delete;
    CFloatingPalette& operator=(const CFloatingPalette&) = delete;
    virtual ~CFloatingPalette();

    // Builds the palette, hidden, in its floating frame over `frame`; false when a window
    // cannot be created. Called once.
    virtual bool Create(wxWindow* frame) = 0;

    int GetBarId() const { return m_barId; }
    // The floating frame (null before Create).
    CCustomMiniDockFrameWnd* GetDockFrame() const { return m_dockFrame; }
    wxWindow* GetOwner() const { return m_owner; }

    // Places the floating frame's top-left corner at a screen point.
    void FloatAt(const wxPoint& screen);
    // The floating frame's top-left corner on the screen.
    wxPoint GetFloatPosition() const;
    // Shows or hides the floating frame with the palette.
    void ShowPalette(bool show);
    bool IsPaletteVisible() const;
    // Repaints the floating frame's band and borders.
    void RedrawFrame();

    // Sends a command to the owner as a menu would.
    void SendCommand(UINT command) const;

protected:
    explicit CFloatingPalette(int barId) : m_barId(barId) {}
    // Makes the floating frame over `frame`; the palette's window is then created as a child
    // of GetDockFrame()->GetClientWindow() and handed to AttachBar.
    bool CreateDockFrame(wxWindow* frame);
    void AttachBar(wxWindow* bar);

private:
    int m_barId;
    wxWindow* m_owner = nullptr;
    // Owned by the window system: it goes with the owner, or with the palette when that goes
    // first.
    wxWeakRef<CCustomMiniDockFrameWnd> m_dockFrame;
};
