/*
 * Converts lengths, points and rectangles between Fixed document units and device pixels, and
 * turns pen codes and typed values into Fixed lengths. CMapper supplies the one-to-one scale and
 * the pen-code table the other mappers build on. CDocMapper reads its drawing's zoom afresh
 * whenever a conversion needs it, so the drawing must outlive the mapper and a new zoom takes
 * effect at the next call. CFactorMapper works from constants set at construction and applies its
 * origin to points and rectangles, but not to lengths.
 */
#include "geometry/Mapper.h"

#include "platform/settings/ApplicationRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// The integer part of a Fixed width (its upper 16 bits as a signed 16-bit value), at least 1.
int WholePixelsAtLeastOne(Fixed w)
{
    // Drops the fraction without rounding: 0x18000 gives 1, and 0x8000, the width of code 0xA1,
    // gives 0 and so becomes 1.
    const int pixels = static_cast<std::int16_t>(static_cast<std::uint32_t>(w) >> 16);
    return pixels == 0 ? 1 : pixels;
}

} // namespace

bool IsZoomLineWeightsOn()
{
    return AppRecord().app.zoomLineWeights != 0;
}

bool IsHideLineStylesOn()
{
    return AppRecord().app.hideLineStyles != 0;
}

int GetScreenDpi()
{
    return 96;
}

// CMapper: one pixel per point.

Fixed CMapper::FixedToView(Fixed v) const
{
    return v;
}

int CMapper::IntToView(int n) const
{
    return n;
}

RECT CMapper::RectToView(const LongRect& r) const
{
    return {FixedToDeviceInt(r.left), FixedToDeviceInt(r.top), FixedToDeviceInt(r.right),
            FixedToDeviceInt(r.bottom)};
}

POINT CMapper::PointToView(const LongPoint& p) const
{
    return {FixedToDeviceInt(p.x), FixedToDeviceInt(p.y)};
}

int CMapper::LengthToView(Fixed v) const
{
    return FixedToDeviceInt(v);
}

LongRect CMapper::RectToDoc(const RECT& r) const
{
    return {IntToFixed(r.left), IntToFixed(r.top), IntToFixed(r.right), IntToFixed(r.bottom)};
}

LongPoint CMapper::PointToDoc(POINT p) const
{
    return {IntToFixed(p.x), IntToFixed(p.y)};
}

Fixed CMapper::LengthToDoc(int n) const
{
    return IntToFixed(n);
}

Fixed CMapper::ValueToFixed(double x) const
{
    // The added 0.5 makes the truncation round positive values to the nearest unit: 0.24 scales to
    // 15728.64 and is stored as 15729.
    return TruncToInt32(x * 65536 + 0.5);
}

int CMapper::PenWidthToView(std::int16_t code) const
{
    return WholePixelsAtLeastOne(FixedToView(PenWidthToFixed(code)));
}

Fixed CMapper::PenWidthToFixed(std::int16_t code) const
{
    switch (code) {
    case 0x81:
        return MulDiv(24, 65536, 100);
    case 0xA1:
        return 0x8000;
    case 0xC1:
        return 0xC000;
    default:
        // Whole points from 0 to 31. A zero width is possible here; PenWidthToView turns it into
        // one pixel.
        return (code & 0x1F) << 16;
    }
}

float CMapper::ZoomLineValue(float x) const
{
    return x;
}

double CMapper::PixelsPerPoint() const
{
    return 1.0;
}

// CDocMapper: the document's zoom and rulers, read at each call.

Fixed CDocMapper::FixedToView(Fixed v) const
{
    return ZoomFixed(m_document->GetDocZoom(), v);
}

int CDocMapper::IntToView(int n) const
{
    return ScaleByZoom(m_document->GetDocZoom(), n);
}

RECT CDocMapper::RectToView(const LongRect& r) const
{
    return DocRectToPixels(m_document->GetDocZoom(), r);
}

POINT CDocMapper::PointToView(const LongPoint& p) const
{
    return DocPointToPixels(m_document->GetDocZoom(), p);
}

int CDocMapper::LengthToView(Fixed v) const
{
    return FixedToZoomedPixels(m_document->GetDocZoom(), v);
}

LongRect CDocMapper::RectToDoc(const RECT& r) const
{
    return PixelRectToDoc(m_document->GetDocZoom(), r);
}

LongPoint CDocMapper::PointToDoc(POINT p) const
{
    return PixelPointToDoc(m_document->GetDocZoom(), p);
}

Fixed CDocMapper::LengthToDoc(int n) const
{
    return PixelsToFixed(m_document->GetDocZoom(), n);
}

namespace {

Fixed DocumentValueToFixed(const CDocZoomSource& document, double x)
{
    // With a resolution code of 72, a typed 2 is 144 points in English units; otherwise it is
    // stored as 144 * 6554 = 943776, about 14.4 points.
    double y = x * document.GetResolutionCode();
    if (!document.IsEnglishUnits())
        y *= 0.100006103515625; // the Fixed 0x199A, not exactly 0.1
    return TruncToInt32(y * 65536 + 0.5);
}

} // namespace

Fixed CDocMapper::ValueToFixed(double x) const
{
    return DocumentValueToFixed(*m_document, x);
}

int CDocMapper::PenWidthToView(std::int16_t code) const
{
    // Names the base class on purpose: this class's own PenWidthToFixed divides the zoom out when
    // line weights are not zoomed, but a constant pixel width has to stay unscaled here.
    Fixed w = CMapper::PenWidthToFixed(code);
    if (IsZoomLineWeightsOn())
        w = ZoomFixed(m_document->GetDocZoom(), w);
    return WholePixelsAtLeastOne(w);
}

Fixed CDocMapper::PenWidthToFixed(std::int16_t code) const
{
    const Fixed w = CMapper::PenWidthToFixed(code);
    // Without zoomed line weights the width stays constant on the screen.
    return IsZoomLineWeightsOn() ? w : UnzoomFixed(m_document->GetDocZoom(), w);
}

double CDocMapper::PixelsPerPoint() const
{
    const DocZoom zoom = m_document->GetDocZoom();
    // A non-zero factor wins over the shift. Otherwise the clamped shift is a power of two: -1
    // gives 0.5 pixels per point.
    if (zoom.factor != 0)
        return zoom.factor;
    return std::ldexp(1.0, std::clamp(zoom.shift, kMinZoomShift, kMaxZoomShift));
}

float CDocMapper::ZoomLineValue(float x) const
{
    return IsZoomLineWeightsOn() ? static_cast<float>(ZoomValue(m_document->GetDocZoom(), x)) : x;
}

// CFactorMapper: a fixed factor and origin.

Fixed CFactorMapper::FixedToView(Fixed v) const
{
    // Keeps the fraction that LengthToView cuts off: at factor 1.5, 0x8000 becomes 0xC000 here but
    // 0 pixels there.
    return TruncToInt32(v / 65536.0 * factor * 65536 + 0.5);
}

int CFactorMapper::IntToView(int n) const
{
    return TruncToInt32(n * factor);
}

int CFactorMapper::LengthToView(Fixed v) const
{
    return TruncToInt32(v / 65536.0 * factor);
}

POINT CFactorMapper::PointToView(const LongPoint& p) const
{
    // The origin is a document point, so it comes off before scaling. Truncation then runs towards
    // it from both sides: points less than a pixel away on either side land on 0.
    return {LengthToView(WrapSub(p.x, origin.x)), LengthToView(WrapSub(p.y, origin.y))};
}

RECT CFactorMapper::RectToView(const LongRect& r) const
{
    // Edges are converted as points, so rectangles sharing an edge also share its pixel; the
    // resulting width can differ by a pixel from LengthToView of the document width.
    const POINT topLeft = PointToView(r.GetCorner(0));
    const POINT bottomRight = PointToView(r.GetCorner(2));
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

double CFactorMapper::PixelsPerPoint() const
{
    return factor;
}

Fixed CFactorMapper::ValueToFixed(double x) const
{
    return units != nullptr ? DocumentValueToFixed(*units, x) : CMapper::ValueToFixed(x);
}

Fixed CFactorMapper::LengthToDoc(int n) const
{
    // Divides by the factor, which therefore must not be 0: 3 pixels at factor 2 are 1.5 points,
    // 0x18000.
    return TruncToInt32(n * 65536.0 / factor);
}

LongPoint CFactorMapper::PointToDoc(POINT p) const
{
    // Undoes PointToView in reverse order: back to document units first, then the origin added.
    return {WrapAdd(LengthToDoc(p.x), origin.x), WrapAdd(LengthToDoc(p.y), origin.y)};
}

LongRect CFactorMapper::RectToDoc(const RECT& r) const
{
    const LongPoint topLeft = PointToDoc({r.left, r.top});
    const LongPoint bottomRight = PointToDoc({r.right, r.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}
