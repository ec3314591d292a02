/*
 * Paints the layer list's row pictures and the header's button bitmaps with GDI calls, choosing
 * each by its number. LoadLayerImage empties the caller's bitmap, then either hands a button
 * number to PaintButton or fills a square with the background colour and lets a small painter draw
 * on it. The outlined shapes go through WithPenAndBrush, which lends its pen and brush to the
 * device context for one drawing step. Nothing is kept between calls, so each call draws its
 * picture anew.
 */
#include "view/layers/LayerImages.h"

#include "view/controls/ControlBitmaps.h"

#include "platform/drawing/DC.h"

namespace {

constexpr int kRowImage = 21;
constexpr int kChevronImage = 24;

enum class Look { Normal, Pressed, Disabled };

// Draws with a pen and a brush of the colours, putting the old ones back after.
template <class Paint> void WithPenAndBrush(CDC& dc, COLORREF pen, COLORREF brush, int width, Paint paint)
{
    // Both objects are destroyed when this function returns, and GDI must not lose an object that
    // is still selected. The old pen and brush therefore go back in before the end.
    CPen p(PS_SOLID, width, pen);
    CBrush b(brush);
    CPen* oldPen = dc.SelectObject(&p);
    CBrush* oldBrush = dc.SelectObject(&b);
    paint();
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void Eye(CDC& dc, COLORREF colour)
{
    // The outline is filled with the background colour, so it has to come before the pupil, which
    // it would otherwise cover.
    WithPenAndBrush(dc, colour, kLayerImageBackground, 2, [&] { dc.Ellipse(2, 6, 19, 16); });
    WithPenAndBrush(dc, colour, colour, 1, [&] { dc.Ellipse(8, 8, 14, 14); });
}

void CheckMark(CDC& dc)
{
    WithPenAndBrush(dc, RGB(0, 128, 0), RGB(40, 170, 60), 1, [&] { dc.Ellipse(1, 1, 20, 20); });
    WithPenAndBrush(dc, RGB(255, 255, 255), RGB(255, 255, 255), 2, [&] {
        dc.MoveTo(6, 11);
        dc.LineTo(9, 14);
        dc.LineTo(15, 7);
    });
}

void Padlock(CDC& dc)
{
    // The shackle is a whole ellipse; the body drawn next covers it from y 9 down and leaves the
    // arch.
    WithPenAndBrush(dc, RGB(150, 120, 0), kLayerImageBackground, 2, [&] { dc.Ellipse(6, 3, 15, 14); });
    WithPenAndBrush(dc, RGB(150, 120, 0), RGB(240, 200, 40), 1, [&] { dc.Rectangle(4, 9, 17, 19); });
    dc.FillSolidRect(RECT{10, 12, 12, 16}, RGB(150, 120, 0));
}

void Chevron(CDC& dc, int right, int bottom, COLORREF colour)
{
    WithPenAndBrush(dc, colour, colour, 1, [&] {
        // The tip points down. With right and bottom at 22 the corners are (13, 15), (19, 15) and
        // (16, 18).
        POINT p[] = {{right - 9, bottom - 7}, {right - 3, bottom - 7}, {right - 6, bottom - 4}};
        dc.Polygon(p, 3);
    });
}

// A button face with a raised or sunken edge.
void ButtonFace(CDC& dc, Look look)
{
    const RECT all{0, 0, kLayerButtonWidth, kLayerButtonHeight};
    dc.FillSolidRect(all, look == Look::Pressed ? RGB(200, 200, 200) : RGB(235, 235, 235));
    // Swapping the light and dark edge colours is what makes the pressed face look sunken.
    const COLORREF light = look == Look::Pressed ? RGB(120, 120, 120) : RGB(255, 255, 255);
    const COLORREF dark = look == Look::Pressed ? RGB(255, 255, 255) : RGB(120, 120, 120);
    WithPenAndBrush(dc, light, light, 1, [&] {
        dc.MoveTo(0, kLayerButtonHeight - 1);
        dc.LineTo(0, 0);
        dc.LineTo(kLayerButtonWidth - 1, 0);
    });
    WithPenAndBrush(dc, dark, dark, 1, [&] {
        dc.MoveTo(kLayerButtonWidth - 1, 0);
        dc.LineTo(kLayerButtonWidth - 1, kLayerButtonHeight - 1);
        // LineTo leaves out its end point, so the stroke runs to -1 to colour the corner pixel at
        // x 0.
        dc.LineTo(-1, kLayerButtonHeight - 1);
    });
}

COLORREF Ink(Look look)
{
    return look == Look::Disabled ? RGB(160, 160, 160) : RGB(40, 40, 40);
}

void PaintButton(CDC& dc, UINT id)
{
    const int cx = kLayerButtonWidth / 2;
    const int cy = kLayerButtonHeight / 2;
    Look look = Look::Normal;
    // The menu button's numbers run the other way round from New: 64009 is the pressed picture and
    // 64010 the normal one.
    if (id == 64005 || id == 64008 || id == 64013 || id == 64009)
        look = Look::Pressed;
    else if (id == 64007 || id == 64012)
        look = Look::Disabled;
    ButtonFace(dc, look);
    // A pressed button's sign moves one pixel right and down along with the sunken edge.
    const int shift = look == Look::Pressed ? 1 : 0;
    const COLORREF ink = Ink(look);
    switch (id) {
    case 64004:
    case 64005: // a plus sign
        // The right and bottom edges are exclusive: with cx 19 and cy 11 the unshifted bar covers
        // x 13 to 25 and y 10 to 12, centred on (19, 11).
        dc.FillSolidRect(RECT{cx - 6 + shift, cy - 1 + shift, cx + 7 + shift, cy + 2 + shift}, ink);
        dc.FillSolidRect(RECT{cx - 1 + shift, cy - 6 + shift, cx + 2 + shift, cy + 7 + shift}, ink);
        break;
    case 64006:
    case 64007:
    case 64008: // a minus sign
        dc.FillSolidRect(RECT{cx - 6 + shift, cy - 1 + shift, cx + 7 + shift, cy + 2 + shift}, ink);
        break;
    case 64011:
    case 64012:
    case 64013: // two arrows meeting at a bar
        dc.FillSolidRect(RECT{cx + shift, 4 + shift, cx + 2 + shift, kLayerButtonHeight - 4 + shift}, ink);
        WithPenAndBrush(dc, ink, ink, 1, [&] {
            POINT left[] = {{cx - 9 + shift, cy - 4 + shift},
                            {cx - 2 + shift, cy + shift},
                            {cx - 9 + shift, cy + 4 + shift}};
            POINT right[] = {{cx + 11 + shift, cy - 4 + shift},
                             {cx + 4 + shift, cy + shift},
                             {cx + 11 + shift, cy + 4 + shift}};
            dc.Polygon(left, 3);
            dc.Polygon(right, 3);
        });
        break;
    case 64009:
    case 64010: { // a gear with a small down chevron
        WithPenAndBrush(dc, ink, ink, 1,
                        [&] { dc.Ellipse(cx - 11 + shift, cy - 7 + shift, cx + 3 + shift, cy + 7 + shift); });
        // Places the teeth left, right, above and below the gear's centre at cx - 4. Unshifted,
        // their middles are (7, 11), (23, 11), (15, 3) and (15, 19).
        for (int k = 0; k < 4; ++k) {
            const int dx = k == 0 ? -8 : k == 1 ? 8 : 0;
            const int dy = k == 2 ? -8 : k == 3 ? 8 : 0;
            const int x = cx - 4 + dx / 2 * 2 + shift;
            const int y = cy + dy / 2 * 2 + shift;
            dc.FillSolidRect(RECT{x - 1, y - 1, x + 2, y + 2}, ink);
        }
        WithPenAndBrush(dc, ink, RGB(235, 235, 235), 1,
                        [&] { dc.Ellipse(cx - 7 + shift, cy - 3 + shift, cx - 1 + shift, cy + 3 + shift); });
        Chevron(dc, cx + 14 + shift, cy + 6 + shift, ink);
        break;
    }
    default:
        break;
    }
}

// PaintButton has a case for each number in this range; a number added here needs one there too,
// or its bitmap shows a bare face.
bool IsButtonBitmap(UINT id)
{
    return id >= 64004 && id <= 64013;
}

} // namespace

bool LoadLayerImage(UINT id, CBitmap& bitmap)
{
    // Emptied before the number is looked at, so an unknown number leaves no earlier picture
    // behind.
    bitmap.DeleteObject();
    if (IsButtonBitmap(id))
        return MakeColorBitmap(bitmap, kLayerButtonWidth, kLayerButtonHeight,
                               [&](CDC& dc) { PaintButton(dc, id); });
    const int size = id == 372 ? kChevronImage : kRowImage;
    auto row = [&](auto paint) {
        return MakeColorBitmap(bitmap, size, size, [&](CDC& dc) {
            dc.FillSolidRect(RECT{0, 0, size, size}, kLayerImageBackground);
            paint(dc);
        });
    };
    switch (id) {
    case 366:
        return row([](CDC& dc) { CheckMark(dc); });
    case 367:
        return row([](CDC& dc) { Eye(dc, RGB(170, 170, 170)); });
    case 368:
        return row([](CDC& dc) { Eye(dc, RGB(30, 30, 30)); });
    case 369:
        // A hidden layer still gets a real bitmap, holding just the background fill.
        return row([](CDC&) {});
    case 371:
        return row([](CDC& dc) { Padlock(dc); });
    case 372:
        return row([](CDC& dc) { Chevron(dc, kChevronImage - 2, kChevronImage - 2, RGB(60, 60, 60)); });
    default:
        return false;
    }
}
