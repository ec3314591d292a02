/*
 * Draws the preview of a fill or pen attribute, either straight into a caller's device context or
 * into a new 32-bit bitmap. The public functions take kind, value, opacity and pattern out of the
 * model and hand them to PaintSwatch, which clears to white and then chooses the source by kind;
 * MakeSwatch runs the same painting off screen. Opacity reaches just the fill-list entries: plain
 * colours and an attribute's own pattern are painted solid.
 */
#include "view/controls/AttributeSwatch.h"

#include "geometry/drawing/DrawDocument.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <algorithm>

namespace {

// Paints fill-list entry `index` (a gradient, or the pattern tiled from the rectangle's
// top-left) into the rectangle at that opacity; nothing for an index outside the list.
void FillRectWithFill(CDC& dc, const RECT& rect, CDrawDocument& document, int index, int opacity)
{
    CPackedItemArray& list = document.GetFillList();
    if (index < 0 || std::size_t(index) >= list.size())
        return;
    if (const CGradientPack* gradient = list[std::size_t(index)].GetGradient()) {
        gradient->Fill(dc, rect, opacity);
        return;
    }
    // A tile left without a handle ends the painting here, so the white ground from PaintSwatch
    // stays.
    CBitmap tile;
    document.AttachFillBitmap(index, tile, opacity);
    if (!tile.GetSafeHandle())
        return;
    CBrush brush;
    if (!brush.CreatePatternBrush(&tile))
        return;
    const POINT oldOrigin = dc.SetBrushOrg(rect.left, rect.top);
    dc.FillRect(rect, &brush);
    // The context is the caller's, so its brush origin is put back.
    dc.SetBrushOrg(oldOrigin.x, oldOrigin.y);
}

void PaintSwatch(CDC& dc, const RECT& rect, CDrawDocument& document, BYTE kind, std::int32_t value, int opacity,
                 const CDib* pattern)
{
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    const CPalette* palette = document.GetColorPalette();
    // The palette goes in before the switch because a PALETTEINDEX colour is resolved against the
    // one selected in the context.
    CPalette* oldPalette = palette != nullptr ? dc.SelectPalette(const_cast<CPalette*>(palette), FALSE) : nullptr;
    switch (kind) {
    case kAttrColor: {
        // With the kPaletteRef bit set, the low 16 bits are a palette index; otherwise the value
        // is itself an RGB colour.
        const COLORREF color = (value & kPaletteRef) != 0 ? PALETTEINDEX(WORD(value & 0xFFFF)) : COLORREF(value);
        dc.FillSolidRect(rect, dc.ResolveColor(color));
        break;
    }
    case kAttrFillIndex:
        FillRectWithFill(dc, rect, document, value, opacity);
        break;
    case kAttrBitmap:
        if (pattern != nullptr) {
            CBitmap bitmap;
            // The section wants shared ownership, and the pattern is just borrowed from the model,
            // so it gets a copy.
            bitmap.CreateDIBSection(std::make_shared<CDib>(*pattern));
            CBrush brush;
            brush.CreatePatternBrush(&bitmap);
            // A one-bit pattern shows black for 0 bits and white for 1 bits.
            dc.SetTextColor(RGB(0, 0, 0));
            dc.SetBkColor(RGB(255, 255, 255));
            dc.FillRect(rect, &brush);
        }
        break;
    default:
        break;
    }
    if (oldPalette != nullptr)
        dc.SelectPalette(oldPalette, FALSE);
}

std::unique_ptr<CDib> MakeSwatch(CDrawDocument& document, BYTE kind, std::int32_t value, int opacity,
                                 const CDib* pattern, SIZE size)
{
    const LONG w = std::max<LONG>(size.cx, 1);
    const LONG h = std::max<LONG>(size.cy, 1);
    // A negative height makes the rows run top down, by the DIB convention.
    auto dib = std::make_shared<CDib>(w, -h, WORD(32));
    {
        CBitmap bitmap;
        bitmap.CreateDIBSection(dib);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        PaintSwatch(dc, RECT{0, 0, w, h}, document, kind, value, opacity, pattern);
        // The bitmap leaves the context before both are destroyed; the pixels live on in dib,
        // which is copied out below.
        dc.SelectObject(old);
    }
    return std::make_unique<CDib>(*dib);
}

} // namespace

void PaintFillSwatch(CDC& dc, const RECT& rect, CDrawDocument& document, const FillModel& fill)
{
    PaintSwatch(dc, rect, document, fill.kind, fill.value, fill.opacity, fill.bitmap.get());
}

std::unique_ptr<CDib> MakeFillSwatch(CDrawDocument& document, const FillModel& fill, SIZE size)
{
    return MakeSwatch(document, fill.kind, fill.value, fill.opacity, fill.bitmap.get(), size);
}

std::unique_ptr<CDib> MakePenSwatch(CDrawDocument& document, const PenModel& pen, SIZE size)
{
    return MakeSwatch(document, pen.kind, pen.value, pen.opacity, pen.bitmap.get(), size);
}
