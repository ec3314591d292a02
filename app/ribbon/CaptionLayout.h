#pragma once

// Where the main window's own caption band puts things, and what a click there does. The
// window has no window-manager decorations: the band carries the program icon, the quick Save,
// Undo and Redo commands, the title and the minimise, maximise and close buttons, and the
// window's edges are its resize zones. Headless: the band window paints and routes by it.

#include "platform/WinTypes.h"

constexpr int kCaptionHeight = 32;
constexpr int kFrameBorder = 1;
// Each caption button is centred in a square this wide, counted from the right edge.
constexpr int kCaptionButtonSize = 40;

struct CaptionLayout {
    enum class Title { Full, Short, None };

    bool quickCommands = false; // the Save, Undo and Redo icons are shown
    int titleLeft = 0;          // the title is centred between these two
    int titleRight = 0;
    Title title = Title::Full;
};

// Lays the band out for a client width and the measured widths of the title and short title.
CaptionLayout LayoutCaption(int clientWidth, int titleWidth, int shortTitleWidth);

// The quick commands' icon positions (left, top; 20 by 20), and the two separators' lefts.
constexpr POINT kQuickIconPos[3] = {{52, 6}, {80, 6}, {108, 6}};
constexpr int kQuickSeparatorX[2] = {40, 140};

enum class CaptionAction { None, Save, Undo, Redo, Close, MaximizeRestore, Minimize, Move };

// What a left click at a client point of the band does. The quick commands' places answer even
// when the icons are not shown.
CaptionAction HitCaption(int x, int y, int clientWidth);
// The command a quick action posts (57603, 57643, 57644), 0 for the others.
UINT CaptionCommand(CaptionAction action);

// The resize zones of a window that is not maximised.
enum class FrameZone { Client, TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };
// The width of the edge zones and of the corners along an edge.
constexpr int kResizeEdge = 8;
constexpr int kResizeCorner = 1 + 2 * kResizeEdge;
FrameZone HitFrameEdge(int x, int y, int width, int height);
