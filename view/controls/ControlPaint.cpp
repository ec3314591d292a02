/*
 * Gives controls a fixed set of system colours and draws their centred text, caption glyphs and
 * size grip on the caller's device context. Text goes through FromUtf8 and is measured and drawn
 * in a font built for that one call. The text and glyph functions put back the objects and modes
 * they change before returning.
 */
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CodePage.h"

#include <cstring>

// An index without a case comes out black, so a new colour constant needs its own case here.
COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_MENU:
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
        return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
        return RGB(109, 109, 109);
    case COLOR_3DLIGHT:
        return RGB(227, 227, 227);
    default:
        return RGB(0, 0, 0);
    }
}

namespace {

void MakeFont(CFont& font, const char* face, int points)
{
    LOGFONTA lf{};
    // A negative height asks for character height rather than cell height: 10 points give
    // MulDiv(10, 96, 72) = 13, so -13.
    lf.lfHeight = -MulDiv(points, 96, 72);
    lf.lfWeight = 400;
    // Copies at most one byte less than the zeroed field holds, so a long name is cut but still
    // ends in a null.
    std::strncpy(lf.lfFaceName, face, sizeof(lf.lfFaceName) - 1);
    font.CreateFontIndirect(lf);
}

} // namespace

int MeasureText(CDC& dc, const std::string& utf8, const char* face, int points)
{
    CFont font;
    MakeFont(font, face, points);
    CFont* old = dc.SelectObject(&font);
    const std::string bytes = FromUtf8(utf8);
    const SIZE size = dc.GetTextExtent(bytes.data(), static_cast<int>(bytes.size()));
    dc.SelectObject(old);
    return size.cx;
}

void DrawCenteredText(CDC& dc, const std::string& utf8, const RECT& rect, COLORREF color, const char* face,
                      int points)
{
    if (utf8.empty())
        return;
    CFont font;
    MakeFont(font, face, points);
    CFont* old = dc.SelectObject(&font);
    const std::string bytes = FromUtf8(utf8);
    const SIZE size = dc.GetTextExtent(bytes.data(), static_cast<int>(bytes.size()));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(color);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    // Text wider than the rectangle sticks out on both sides: 120 pixels in a width of 100 start
    // 10 left of it.
    const int x = rect.left + (rect.right - rect.left - size.cx) / 2;
    const int y = rect.top + (rect.bottom - rect.top - size.cy) / 2;
    dc.TextOut(x, y, bytes);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectObject(old);
}

void DrawCaptionGlyph(CDC& dc, CaptionGlyph glyph, const RECT& square, COLORREF color)
{
    // The glyphs are 10 pixels square, like the symbol font's at 10 points.
    const int cx = (square.left + square.right) / 2;
    const int cy = (square.top + square.bottom) / 2;
    const int l = cx - 5;
    const int t = cy - 5;
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc.SelectObject(&pen);
    switch (glyph) {
    case CaptionGlyph::Close:
        dc.MoveTo(l, t);
        // LineTo leaves out its end point, so each diagonal aims one pixel further to cover l to l
        // + 9.
        dc.LineTo(l + 10, t + 10);
        dc.MoveTo(l + 9, t);
        dc.LineTo(l - 1, t + 10);
        break;
    case CaptionGlyph::Maximise:
        dc.FillSolidRect(RECT{l, t, l + 10, t + 2}, color);
        dc.MoveTo(l, t);
        dc.LineTo(l + 9, t);
        dc.LineTo(l + 9, t + 9);
        dc.LineTo(l, t + 9);
        dc.LineTo(l, t);
        break;
    case CaptionGlyph::Restore:
        // The rear window shows only its top and right edges; the front one is a closed 8 by 8
        // outline two pixels lower.
        dc.MoveTo(l + 2, t);
        dc.LineTo(l + 9, t);
        dc.LineTo(l + 9, t + 7);
        dc.MoveTo(l, t + 2);
        dc.LineTo(l + 7, t + 2);
        dc.LineTo(l + 7, t + 9);
        dc.LineTo(l, t + 9);
        dc.LineTo(l, t + 2);
        break;
    case CaptionGlyph::Minimise:
        dc.FillSolidRect(RECT{l, t + 8, l + 10, t + 10}, color);
        break;
    }
    dc.SelectObject(old);
}

void DrawSizeGrip(CDC& dc, int right, int bottom)
{
    for (int i = 0; i <= 10; i += 2)
        for (int j = i; j <= 10; j += 2) {
            // Column i starts at row j = i, so the columns hold 6, 5, 4, 3, 2 and 1 dots going
            // left.
            dc.SetPixel(right - i - 2, bottom + j - 12, RGB(120, 120, 120));
            dc.SetPixel(right - i - 1, bottom + j - 11, RGB(255, 255, 255));
        }
}
