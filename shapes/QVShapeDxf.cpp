// The DXF entity writers that the shape classes share: LINE, CIRCLE and POLYLINE records,
// the colour number of a pen, the end adjustments that make a thin DXF line look like the
// drawn thick one, end marks as entities, and ellipses and Bezier curves as vertices.
//
// Every value goes through CDxfText: numbers in the C locale whatever the user's locale,
// and no control character of a layer name can break the two-line group structure.

#include "shapes/QVShape.h"

#include "geometry/Angle.h"
#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawDocument.h"
#include "geometry/EndMarks.h"
#include "platform/files/File.h"
#include "platform/drawing/GdiObject.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr Fixed kFixedPi = 205888;          // pi in Fixed radians
constexpr Fixed kFixedQuarterPi = 51472;    // pi / 4
constexpr Fixed kFixedHalfPi = 102944;      // pi / 2
constexpr Fixed kMinEllipseStep = 0x140000; // 20 degrees
constexpr std::int16_t kWholePointsMask = 0x1F;

// The 16 colours a DXF colour number can name, numbered 0 to 15.
constexpr std::array<std::array<int, 3>, 16> kDxfColors = {{
    {0, 0, 0},
    {255, 0, 0},
    {255, 255, 0},
    {0, 255, 0},
    {0, 255, 255},
    {0, 0, 255},
    {255, 0, 255},
    {255, 255, 255},
    {128, 128, 128},
    {255, 0, 50},
    {64, 0, 0},
    {0, 128, 0},
    {0, 128, 128},
    {0, 0, 128},
    {255, 0, 173},
    {192, 192, 192},
}};

double DxfX(const DxfShapeArgs& args, Fixed x)
{
    return (double(x) - double(args.extents.left)) / 65536.0 / args.units;
}

double DxfY(const DxfShapeArgs& args, Fixed y)
{
    return (double(args.extents.bottom) - double(y)) / 65536.0 / args.units;
}

double DxfLength(const DxfShapeArgs& args, double fixedLength)
{
    return fixedLength / 65536.0 / args.units;
}

void Flush(const DxfShapeArgs& args, CDxfText& dxf)
{
    if (args.file != nullptr)
        dxf.WriteTo(*args.file);
}

// "0" entity word, "8" layer.
CDxfText& BeginEntity(CDxfText& dxf, const DxfShapeArgs& args, int entityCode)
{
    return dxf.Keyword(0, entityCode, kDxfEntityWords).Group(8, args.layerName);
}

void AppendPoint(CDxfText& dxf, const DxfShapeArgs& args, const LongPoint& p, int dashIndex)
{
    if (dashIndex != 0)
        dxf.LineType(6, dashIndex);
    dxf.Coordinate(10, DxfX(args, p.x)).Coordinate(20, DxfY(args, p.y)).Group(30, 0.0);
}

// The angle of a - b in radians as the writers keep it: a multiple of 1/65536.
Fixed SegmentRadians(const LongPoint& a, const LongPoint& b)
{
    return DoubleToFixed(std::atan2(double(a.y) - double(b.y), double(a.x) - double(b.x)));
}

// cos and sin of a Fixed radian angle as Fixed, rounded half away from zero as the drawing
// rounds them, so that a line and its reverse move by the same amounts.
struct FixedCosSin {
    Fixed cos;
    Fixed sin;
};

FixedCosSin CosSin(Fixed radians)
{
    const double r = radians / 65536.0;
    return {DoubleToFixed(std::cos(r)), DoubleToFixed(std::sin(r))};
}

Fixed Times(Fixed length, Fixed fraction)
{
    return MulDiv(length, fraction, 0x10000);
}

// p moved by (dx, dy), computed in 64 bits: marks and adjustments of a point at the edge of
// the coordinate range stop at the edge instead of wrapping to the other side.
LongPoint Moved(const LongPoint& p, std::int64_t dx, std::int64_t dy)
{
    return {ClampToFixed(p.x + dx), ClampToFixed(p.y + dy)};
}

// p moved by step, or against it (sign -1).
LongPoint Moved(const LongPoint& p, const LongPoint& step, int sign = 1)
{
    return Moved(p, sign * std::int64_t(step.x), sign * std::int64_t(step.y));
}

// Left by a positive shift, right by a negative one.
Fixed ShiftByZoom(Fixed value, int zoom)
{
    if (zoom > 0)
        return zoom >= 31 ? 0 : Fixed(std::uint32_t(value) << zoom);
    if (zoom < 0)
        return -zoom >= 31 ? (value < 0 ? -1 : 0) : value >> -zoom;
    return value;
}

int WidthPoints(const PenModel& pen)
{
    return CQVShape::GetPenPoints(pen.widthCode);
}

// The nearest of the 16 DXF colours, the first on ties.
std::int16_t NearestDxfColor(COLORREF rgb)
{
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(kDxfColors.size()); ++i) {
        const long dr = r - kDxfColors[std::size_t(i)][0];
        const long dg = g - kDxfColors[std::size_t(i)][1];
        const long db = b - kDxfColors[std::size_t(i)][2];
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance)
            best = i, bestDistance = distance;
    }
    return std::int16_t(best);
}

// The colour a pen or fill of that kind and value shows: entry 0 for no line or fill, entry 1
// for patterns, the referenced entry for a palette colour (black past the palette), an RGB
// colour as it is.
COLORREF AttributeColor(BYTE kind, std::int32_t value, const CPalette* palette)
{
    std::int32_t entry = 1;
    if (kind == kAttrNone)
        entry = 0;
    else if (kind == kAttrColor) {
        if (!(value & kPaletteRef))
            return COLORREF(value) & 0x00FFFFFF;
        entry = value & 0xFFFF;
    }
    if (palette == nullptr)
        return RGB(0, 0, 0);
    return ResolvePaletteColor(palette, COLORREF(kPaletteRef | entry));
}

// The tails of reversed marks: from each marked end outwards along the line.
void WriteTails(const DxfShapeArgs& args, const LongPoint& a, const LongPoint& b, std::uint16_t flags,
                const PenModel& pen, double tailLength)
{
    const FixedCosSin cs = CosSin(SegmentRadians(a, b) + kFixedPi);
    const Fixed t = Fixed(tailLength * 65536.0);
    const LongPoint step{Times(t, cs.cos), Times(t, cs.sin)};
    if (flags & kMarkAtStart)
        CQVShape::WriteDXFLine(args, pen, a, Moved(a, step, -1));
    if (flags & kMarkAtEnd)
        CQVShape::WriteDXFLine(args, pen, b, Moved(b, step));
}

void WritePolyline(const DxfShapeArgs& args, const PenModel& pen, int flag,
                   std::initializer_list<LongPoint> points)
{
    CQVShape::WriteDXFPolylineHeader(args, pen, flag);
    for (const LongPoint& p : points)
        CQVShape::WriteDXFVertex(args, p, 0);
    CQVShape::WriteDXFSeqEnd(args);
}

void WriteArrowMark(const DxfShapeArgs& args, LongPoint a, LongPoint b, const EndMarkRow& row,
                    std::uint16_t flags, const PenModel& markPen, int penPoints, bool tipAdjust, int zoom)
{
    if (row.shape == kMarkLineArrow) {
        // The arrow's lines are drawn this wide: its tip sits that much inside the line's end.
        const int lineWidth = std::max(1, (penPoints + 1) / 2);
        const Fixed pull = ShiftByZoom(IntToFixed(lineWidth), -(zoom + 1));
        CQVShape::ShortenSegmentEnds(&a, &b, (flags & kMarkAtStart) ? pull : 0,
                                     (flags & kMarkAtEnd) ? pull : 0);
    }
    Fixed theta = SegmentRadians(a, b);
    if (flags & kMarkReversed)
        theta += kFixedPi;
    const FixedCosSin cs = CosSin(theta);
    const Fixed length = IntToFixed(row.length);
    const Fixed halfWidth = IntToFixed(row.halfWidth);
    const Fixed notch = IntToFixed(row.notch);
    const Fixed tipOffset = IntToFixed(row.tipOffset);
    const Fixed adjust = tipAdjust ? length - notch + Fixed(penPoints * 0x8000) : 0;
    auto along = [&](Fixed d) { return LongPoint{Times(d, cs.cos), Times(d, cs.sin)}; };

    for (const std::uint16_t end : {kMarkAtStart, kMarkAtEnd}) {
        if (!(flags & end))
            continue;
        // At the first point the mark points along (cos, sin); at the second the other way.
        const int sign = end == kMarkAtStart ? 1 : -1;
        const LongPoint& p = end == kMarkAtStart ? a : b;
        const LongPoint tipStep = along(adjust - tipOffset);
        const LongPoint tip = Moved(p, tipStep, sign);
        const LongPoint back = along(length);
        const LongPoint centre = Moved(tip, back, -sign);
        const LongPoint side{Times(halfWidth, cs.sin), Times(halfWidth, cs.cos)};
        const LongPoint cornerA = Moved(centre, -std::int64_t(side.x), side.y);
        const LongPoint cornerB = Moved(centre, side.x, -std::int64_t(side.y));
        const LongPoint notchStep = along(notch);
        const LongPoint notchPoint = Moved(centre, notchStep, sign);
        if (row.shape == kMarkArrow)
            WritePolyline(args, markPen, 1, {tip, cornerB, notchPoint, cornerA, tip});
        else if (row.style == kMarkLineClosed)
            WritePolyline(args, markPen, 1, {cornerB, tip, cornerA, cornerB});
        else
            WritePolyline(args, markPen, 0, {cornerB, tip, cornerA});
    }
}

void WriteSlashes(const DxfShapeArgs& args, const LongPoint& a, const LongPoint& b, const EndMarkRow& row,
                  std::uint16_t flags, const PenModel& markPen, bool cross)
{
    const Fixed phi = SegmentRadians(a, b) + kFixedQuarterPi;
    const Fixed halfLength = IntToFixed(row.length);
    for (const std::uint16_t end : {kMarkAtStart, kMarkAtEnd}) {
        if (!(flags & end))
            continue;
        const LongPoint& p = end == kMarkAtStart ? a : b;
        for (int turn = 0; turn < (cross ? 2 : 1); ++turn) {
            const FixedCosSin cs = CosSin(phi + turn * kFixedHalfPi);
            const Fixed c = Times(halfLength, cs.cos);
            const Fixed d = Times(halfLength, cs.sin);
            CQVShape::WriteDXFLine(args, markPen, Moved(p, -std::int64_t(d), c),
                                   Moved(p, d, -std::int64_t(c)));
        }
    }
}

} // namespace

// --- Entities --------------------------------------------------------------------------------

// The base writes nothing; each class writes its own entities with the writers below.
void CQVShape::WriteDXF(CFile*, const std::string&, const LongRect&, double, int, Fixed, const CPalette*)
{
}

void CQVShape::WriteDXFLine(const DxfShapeArgs& args, const PenModel& pen, const LongPoint& start,
                            const LongPoint& end)
{
    CDxfText dxf;
    BeginEntity(dxf, args, kDxfLine).Group(62, int(GetDXFColorNumber(pen, args.palette)));
    AppendPoint(dxf, args, start, pen.style & kPenDashMask);
    dxf.Coordinate(11, DxfX(args, end.x)).Coordinate(21, DxfY(args, end.y)).Group(31, 0.0);
    Flush(args, dxf);
}

void CQVShape::WriteDXFCircle(const DxfShapeArgs& args, const LongPoint& centre, Fixed radius,
                              const PenModel& pen)
{
    CDxfText dxf;
    BeginEntity(dxf, args, kDxfCircle).Group(62, int(GetDXFColorNumber(pen, args.palette)));
    AppendPoint(dxf, args, centre, pen.style & kPenDashMask);
    dxf.Coordinate(40, DxfLength(args, radius));
    Flush(args, dxf);
}

void CQVShape::WriteDXFPolylineHeader(const DxfShapeArgs& args, const PenModel& pen, int flag)
{
    CDxfText dxf;
    BeginEntity(dxf, args, kDxfPolyline);
    if (const int dash = pen.style & kPenDashMask; dash != 0)
        dxf.LineType(6, dash);
    dxf.Group(66, 1).Group(70, flag).Group(62, int(GetDXFColorNumber(pen, args.palette)));
    if (const int points = WidthPoints(pen); points > 1) {
        const double width = points / args.units;
        dxf.Group(40, width).Group(41, width);
    }
    Flush(args, dxf);
}

void CQVShape::WriteDXFPolylinePoint(const DxfShapeArgs& args, const LongPoint& p, int dashIndex)
{
    CDxfText dxf;
    AppendPoint(dxf, args, p, dashIndex);
    Flush(args, dxf);
}

void CQVShape::WriteDXFVertex(const DxfShapeArgs& args, const LongPoint& p, int dashIndex)
{
    CDxfText dxf;
    BeginEntity(dxf, args, kDxfVertex);
    if (dashIndex != 0)
        dxf.LineType(6, dashIndex);
    dxf.Coordinate(10, DxfX(args, p.x)).Coordinate(20, DxfY(args, p.y)).Group(30, 0.0);
    Flush(args, dxf);
}

void CQVShape::WriteDXFSeqEnd(const DxfShapeArgs& args)
{
    CDxfText dxf;
    BeginEntity(dxf, args, kDxfSeqEnd);
    Flush(args, dxf);
}

// A plain RGB pen keeps its own colour and an owned pattern counts as a pattern (entry 1):
// the writer derives no palette entry for either.
std::int16_t CQVShape::GetDXFColorNumber(const PenModel& pen, const CPalette* palette)
{
    return NearestDxfColor(AttributeColor(pen.kind, pen.value, palette));
}

std::int16_t CQVShape::GetDXFColorNumber(const FillModel& fill, const CPalette* palette)
{
    return NearestDxfColor(AttributeColor(fill.kind, fill.value, palette));
}

int CQVShape::GetPenPoints(int widthCode)
{
    const int code = widthCode & 0xFF;
    if (code == kWidthHairline || code == kWidthHalfPoint || code == kWidthThreeQuarterPoint)
        return 1;
    return code & kWholePointsMask;
}

// --- Line adjustments ------------------------------------------------------------------------

void CQVShape::ShortenSegmentEnds(LongPoint* a, LongPoint* b, Fixed amountA, Fixed amountB)
{
    const FixedCosSin cs = CosSin(SegmentRadians(*a, *b));
    if (amountA != 0)
        *a = Moved(*a, -std::int64_t(Times(amountA, cs.cos)), -std::int64_t(Times(amountA, cs.sin)));
    if (amountB != 0)
        *b = Moved(*b, Times(amountB, cs.cos), Times(amountB, cs.sin));
}

void CQVShape::AdjustDXFLineForEndMarks(const LongPoint& a, const LongPoint& b, const PenModel& pen,
                                        std::uint16_t flags, LongPoint* outA, LongPoint* outB, int zoom)
{
    const int points = WidthPoints(pen);
    auto amount = [&](int kind) -> Fixed {
        if (kind == 0)
            return 0;
        const EndMarkRow& row = EndMarkTable[std::size_t(FindEndMarkRow(kind, points))];
        if (row.length == 0)
            return 0;
        if (row.shape == kMarkLineArrow)
            return Fixed(1.5 * ShiftByZoom(IntToFixed(points), -zoom));
        return IntToFixed(row.tipOffset + row.length - row.notch);
    };
    LongPoint first = a, second = b;
    const Fixed atStart = (flags & kMarkAtStart) ? amount(pen.endMarks & 0x0F) : 0;
    const Fixed atEnd = (flags & kMarkAtEnd) ? amount(pen.endMarks >> 4) : 0;
    ShortenSegmentEnds(&first, &second, atStart, atEnd);
    *outA = first;
    *outB = second;
}

void CQVShape::AdjustDXFLineForBorder(const PenModel& pen, const LongPoint& a, const LongPoint& b,
                                      LongPoint* outA, LongPoint* outB, int zoom)
{
    LongPoint first = a, second = b;
    const int border = (pen.style & kPenBorderMask) >> 4;
    const bool startMark = (pen.endMarks & 0x0F) != 0;
    const bool endMark = (pen.endMarks & 0xF0) != 0;
    if (border != 1 && !(startMark && endMark)) {
        // One raw unit less than half the width, inwards for an inside border.
        Fixed h = (IntToFixed(WidthPoints(pen)) - 1) >> 1;
        if (border == 0)
            h = -h;
        h = ShiftByZoom(h, zoom);
        const FixedCosSin cs = CosSin(SegmentRadians(a, b));
        const LongPoint step{Times(h, cs.cos), Times(h, cs.sin)};
        if (!startMark)
            first = Moved(first, step);
        if (!endMark)
            second = Moved(second, step, -1);
    }
    *outA = first;
    *outB = second;
}

void CQVShape::AdjustDXFLineForWidth(int widthPoints, const LongPoint& a, const LongPoint& b, LongPoint* outA,
                                     LongPoint* outB)
{
    LongPoint first = a, second = b;
    std::int64_t vx = std::int64_t(a.x) - b.x;
    std::int64_t vy = std::int64_t(a.y) - b.y;
    const std::int64_t dx = std::abs(vx);
    const std::int64_t dy = std::abs(vy);
    const std::int64_t width = std::int64_t(widthPoints) << 16;
    if ((dx != 0 || dy != 0) && (dx == 0 || dy == 0 || (dx > width && dy > width))) {
        // Half the width rounded down to an even number of points, as Fixed.
        const double n = double((widthPoints & ~1) * 0x8000);
        // The direction only: halved, a difference that leaves 32 bits keeps it.
        while (vx != Fixed(vx) || vy != Fixed(vy))
            vx /= 2, vy /= 2;
        // The unit vector from b to a: both ends move outwards along the line.
        const Fixed angle = PointToAngle({Fixed(vx), Fixed(vy)});
        const LongPoint step{Fixed(std::lround(n * AngleCos(angle))),
                             Fixed(std::lround(n * AngleSin(angle)))};
        first = Moved(first, step);
        second = Moved(second, step, -1);
    }
    *outA = first;
    *outB = second;
}

// --- End marks -------------------------------------------------------------------------------

void CQVShape::WriteDXFEndMarks(const DxfShapeArgs& args, const LongPoint& a, const LongPoint& b, int kind,
                                std::uint16_t flags, const PenModel& pen, bool tipAdjust, double tailLength)
{
    // Marks are outlined with a one-point colour pen; a pattern pen's marks take entry 1.
    PenModel markPen(pen);
    markPen.widthCode = 1;
    if (markPen.kind != kAttrColor) {
        markPen.bitmap.reset();
        markPen.kind = kAttrColor;
        markPen.value = kPaletteRef | 1;
    }
    const int penPoints = WidthPoints(pen);
    const EndMarkRow& row = EndMarkTable[std::size_t(FindEndMarkRow(kind, penPoints))];
    const bool reversed = (flags & kMarkReversed) != 0;
    switch (row.shape) {
    case kMarkArrow:
    case kMarkLineArrow:
        if (reversed)
            WriteTails(args, a, b, flags, markPen, tailLength);
        WriteArrowMark(args, a, b, row, flags, markPen, penPoints, tipAdjust, args.zoomShift);
        break;
    case kMarkDot:
        if (reversed)
            WriteTails(args, a, b, flags, markPen, tailLength);
        if (flags & kMarkAtStart)
            WriteDXFCircle(args, a, IntToFixed(row.length), markPen);
        if (flags & kMarkAtEnd)
            WriteDXFCircle(args, b, IntToFixed(row.length), markPen);
        break;
    case kMarkSlash:
    case kMarkCross:
        if (reversed)
            WriteTails(args, a, b, flags, markPen, tailLength);
        WriteSlashes(args, a, b, row, flags, markPen, row.shape == kMarkCross);
        break;
    default:
        break;
    }
}

// --- Curves as vertices ----------------------------------------------------------------------

// The points are not moved by half the pen width afterwards: the border is already in the
// radii, and a diagonal shift would misplace the outline.
void CQVShape::FlattenEllipse(std::vector<LongPoint>& points, const LongPoint& centre, Fixed rx, Fixed ry,
                              Fixed startAngle, Fixed endAngle, Fixed rotation, bool fine,
                              const PenModel& pen)
{
    if (rx < 0 || ry < 0)
        return;
    if (rx < 2 && ry < 2) {
        points.push_back(centre);
        return;
    }
    std::int64_t end = endAngle;
    if (end < startAngle)
        end += kAngle360;
    const Fixed h = IntToFixed(WidthPoints(pen)) / 2;
    const int border = (pen.style & kPenBorderMask) >> 4;
    if (border == 0)
        rx -= h, ry -= h;
    else if (border == 2)
        rx += h, ry += h;

    const std::int64_t sweep = end - startAngle;
    std::int64_t step = ArcStepAngle(float(std::max(rx, ry)) / 65536.0f);
    if (!fine)
        step = std::max<std::int64_t>(step, kMinEllipseStep);
    if (step > sweep)
        step = sweep / 5;
    // A tiny sweep must still end.
    step = std::max<std::int64_t>(step, 1);

    for (std::int64_t angle = startAngle; angle < end; angle += step)
        points.push_back(EllipsePoint(Fixed(angle), centre, rx, ry, rotation));
    points.push_back(EllipsePoint(Fixed(end), centre, rx, ry, rotation));
}

LongPoint CQVShape::EllipsePoint(Fixed angle, const LongPoint& centre, Fixed rx, Fixed ry, Fixed rotation)
{
    const double f = std::round(double(rx) * AngleCos(angle));
    const double g = std::round(double(ry) * AngleSin(angle));
    if (rotation == 0)
        return {TruncToInt32(centre.x + f), TruncToInt32(centre.y + g)};
    const DoublePoint sinCos = AngleSinCos(rotation);
    const double s = sinCos.x, c = sinCos.y;
    return {TruncToInt32(centre.x + c * f - s * g), TruncToInt32(centre.y + s * f + c * g)};
}

void CQVShape::WriteDXFBezier(const DxfShapeArgs& args, const CBezierEdge& edge, int dashIndex)
{
    constexpr int kSteps = 32;
    const LongPoint& start = edge.start;
    auto coordinate = [&](Fixed s, Fixed c1, Fixed c2, Fixed e, int k) -> Fixed {
        const std::int64_t u = kSteps - k;
        const double sum = double(std::int64_t(c1) - s) * double(3 * u * u * k) +
                           double(std::int64_t(c2) - s) * double(3 * u * k * k) +
                           double(std::int64_t(e) - s) * double(std::int64_t(k) * k * k);
        const double whole = double(std::int16_t(s / 65536)) + sum / 65536.0 / 32768.0;
        return ClampToFixed(std::int64_t(std::trunc(whole)) * 65536);
    };
    for (int k = 0; k <= kSteps; ++k) {
        LongPoint p;
        if (k == 0)
            p = start;
        else if (k == kSteps)
            p = edge.end;
        else
            p = {coordinate(start.x, edge.control1.x, edge.control2.x, edge.end.x, k),
                 coordinate(start.y, edge.control1.y, edge.control2.y, edge.end.y, k)};
        WriteDXFVertex(args, p, dashIndex);
    }
}
