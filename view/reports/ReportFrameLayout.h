#pragma once

// Where a report window puts its pieces for a client rectangle: the view, the vertical and the
// horizontal scroll bar, the size box between them, and the row of buttons at the left end of
// the horizontal bar. The bars overlap the view's right and bottom edges by two pixels. A narrow
// window shrinks the buttons first; one too narrow even for that gives the view the whole client
// area and leaves the bars and buttons where they were.

#include "platform/WinTypes.h"

#include <vector>

struct ReportFrameLayout {
    // False: only the view moves (to the whole client area).
    bool barsPlaced = false;
    RECT view{};
    RECT verticalBar{};
    RECT horizontalBar{};
    RECT sizeBox{};
    // Left to right; the editor has one button, the preview three (a quarter, a half, the rest).
    std::vector<RECT> buttons;
};

// The button band is buttonAreaWidth wide (100 in the editor, 200 in the preview) when the window
// leaves four bar widths for the horizontal bar beside it. barWidth is the width of a vertical
// scroll bar, barHeight the height of a horizontal one.
ReportFrameLayout LayoutReportFrame(const RECT& client, int buttonAreaWidth, int buttonCount, int barWidth,
                                    int barHeight);
