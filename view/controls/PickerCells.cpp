/*
 * Paints the parts of a picker cell directly on the given CDC. DrawFrame comes first, because the
 * rectangle it returns is where the contents, the "N" and the check frame are placed. PaintEntry
 * chooses between a gradient and a pattern and leaves patterns to PaintPattern, which repeats the
 * bitmap across the rectangle.
 */
#include "view/controls/PickerCells.h"

#include "view/controls/ControlPaint.h"

#include "geometry/PackedDIB.h"
#include "platform/drawing/DC.h"

namespace PickerCells {

RECT DrawFrame(CDC& dc, const RECT& cell, int width, bool white)
{
    // A cell of {0, 0, 17, 20} with width 17 gets the frame {-1, 1, 17, 19} and the inside {0, 2,
    // 16, 18}, which is 16 by 16.
    const RECT frame{cell.left - 1, cell.top + 1, cell.left + width, cell.bottom - 1};
    const COLORREF color = white ? RGB(255, 255, 255) : RGB(0, 0, 0);
    dc.FillSolidRect(RECT{frame.left, frame.top, frame.right, frame.top + 1}, color);
    dc.FillSolidRect(RECT{frame.left, frame.bottom - 1, frame.right, frame.bottom}, color);
    dc.FillSolidRect(RECT{frame.left, frame.top, frame.left + 1, frame.bottom}, color);
    dc.FillSolidRect(RECT{frame.right - 1, frame.top, frame.right, frame.bottom}, color);
    return RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
}

void DrawCheckFrame(CDC& dc, const RECT& inside)
{
    // This lies directly round the frame from DrawFrame: the inside {0, 2, 16, 18} gives {-2, 0,
    // 18, 20}, so it reaches past the cell's sides.
    const RECT r{inside.left - 2, inside.top - 2, inside.right + 2, inside.bottom + 2};
    const COLORREF color = RGB(0, 0, 0);
    dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, color);
    dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
    dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, color);
}

void DrawNone(CDC& dc, const RECT& inside, int dy)
{
    DrawCenteredText(dc, "N", RECT{inside.left, inside.top + dy, inside.right, inside.bottom + dy}, RGB(0, 0, 0),
                     "Segoe UI", 8);
}

void DrawTitle(CDC& dc, const std::string& utf8, int centreX, int top, int height)
{
    const int width = MeasureText(dc, utf8, "Segoe UI", 8);
    DrawCenteredText(dc, utf8, RECT{centreX - width / 2 - 2, top, centreX + width / 2 + 2, top + height},
                     GetSysColor(COLOR_MENUTEXT), "Segoe UI", 8);
}

void PaintPattern(CDC& dc, const CPackedDIB* pattern, const RECT& inside)
{
    if (pattern == nullptr)
        return;
    CBitmap tile;
    if (HBITMAP handle = pattern->CreateDDB(255))
        tile.Attach(handle);
    else
        return;
    const SIZE size = tile.GetSize();
    // A size of zero would keep the loops below from ever advancing.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    CDC from;
    from.CreateCompatibleDC(nullptr);
    CBitmap* old = from.SelectObject(&tile);
    // Tiled from the inside's top-left corner, clipped to it.
    for (int y = inside.top; y < inside.bottom; y += size.cy)
        for (int x = inside.left; x < inside.right; x += size.cx)
            dc.BitBlt(x, y, std::min(size.cx, inside.right - x), std::min(size.cy, inside.bottom - y), &from, 0, 0,
                      SRCCOPY);
    // A bitmap must not be destroyed while it is selected into a DC, so the old one goes back
    // before tile and from end.
    from.SelectObject(old);
}

void PaintEntry(CDC& dc, const CPackedItem* entry, const RECT& inside)
{
    if (entry == nullptr)
        return;
    // An entry with neither a gradient nor a pattern paints nothing.
    if (const CGradientPack* gradient = entry->GetGradient())
        gradient->Fill(dc, inside, 255);
    else if (const CPackedDIB* pattern = entry->GetPattern())
        PaintPattern(dc, pattern, inside);
}

} // namespace PickerCells
