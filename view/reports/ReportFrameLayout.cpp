/*
 * Divides a report window's client area by plain arithmetic, touching no window, so the caller
 * must apply the rectangles.
 */
#include "view/reports/ReportFrameLayout.h"

#include <algorithm>

namespace {

RECT At(int left, int top, int width, int height)
{
    return RECT{left, top, left + width, top + height};
}

} // namespace

ReportFrameLayout LayoutReportFrame(const RECT& client, int buttonAreaWidth, int buttonCount, int barWidth,
                                    int barHeight)
{
    ReportFrameLayout layout;
    const int v = barWidth;
    const int h = barHeight - 1;
    // With bars 17 wide and a 200 wide band, a client 300 wide keeps 200, one 240 wide shrinks it
    // to 172, and one 60 wide gives -8 and drops the bars.
    const int w = std::min(buttonAreaWidth, int(client.right - client.left) - 4 * v);
    if (w < 0) {
        layout.view = client;
        return layout;
    }
    layout.barsPlaced = true;
    const int right = client.right - (v - 1);
    const int bottom = client.bottom - h;
    layout.view = RECT{client.left, client.top, right, bottom};
    // Starting two pixels inside the view, the width v + 1 ends exactly at client.right.
    layout.verticalBar = At(right - 2, client.top, v + 1, bottom - 1 - client.top);
    layout.horizontalBar = At(w, bottom - 2, client.right - v - w, h + 2);
    layout.sizeBox = At(client.right - v + 1, bottom - 2, v - 1, h + 2);
    const int top = bottom - 2;
    if (buttonCount == 1) {
        layout.buttons.push_back(At(0, top, w, h + 2));
    } else if (buttonCount == 3) {
        const int first = w / 4;
        const int second = w / 2;
        layout.buttons.push_back(At(0, top, first, h + 2));
        layout.buttons.push_back(At(first, top, second, h + 2));
        // The last button takes what integer division leaves: 101 splits into 25, 50 and 26.
        layout.buttons.push_back(At(first + second, top, w - first - second, h + 2));
    }
    return layout;
}
