// The drawing half of CDrawPrim: what it strokes through the drawing context.

#include "geometry/Angle.h"
#include "geometry/DrawPrim.h"
#include "geometry/EndMarks.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/QVFiloPoly.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "shapes/attributes/PenBorder.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

namespace {

constexpr DWORD kMaskPaintRop = 0x00E20746; // the brush where the mask is set, else the destination
constexpr int kMaskSize = 32;
// Must stay at or below kMaskSize: a block is plotted into the mask at its offset from the block's
// corner, and a walk that moves at most one pixel a step then covers at most 22 pixels each way.
constexpr int kMaskBlockSteps = 22;

// A move inside an open path begins a new figure, which would break the outline being recorded, so
// a move to the present position is skipped.
void MoveIfElsewhere(CDC* dc, POINT p)
{
    if (dc->GetCurrentPosition() != p)
        dc->MoveTo(p);
}

GpPointF ToGp(CDC* dc, POINT p)
{
    const POINT org = dc->GetViewportOrg();
    return {float(p.x + org.x), float(p.y + org.y)};
}

// A path recorded on the device context becomes a region in the coordinates of region fills.
bool PathRegion(CDC* dc, CRgn* region)
{
    if (!dc->PathToRegion(region))
        return false;
    const POINT org = dc->GetViewportOrg();
    region->OffsetRgn(-org.x, -org.y);
    return true;
}

// Thin dashes on a screen image: sets the pixels the mask blit in DrawThinDashes paints (the
// brush on every visible step, nothing else) straight into the image. False when the target
// is not one where that blit reduces to this: a colour image whose pixels carry no alpha, a
// solid brush, and text and background colours that turn the mask into all or nothing.
bool SetThinDashPixels(CDC& dc, const CDashWalk& walk, const std::vector<DashRun>& runs)
{
    // These tests run before a pixel is touched, so false leaves the target unchanged and the
    // caller can fall back on mask blits.
    if (!dc.IsImageTarget() || dc.IsPrinting() || dc.GetDeviceCaps(BITSPIXEL) == 1)
        return false;
    cairo_surface_t* surface = dc.GetSurface();
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return false;
    const CBrush* brush = dc.GetCurrentBrush();
    LOGBRUSH lb{};
    if (brush == nullptr || !brush->GetLogBrush(&lb) || lb.lbStyle != BS_SOLID)
        return false;
    if (ColorToPixel(dc.ResolveColor(dc.GetTextColor())) != 0 ||
        ColorToPixel(dc.ResolveColor(dc.GetBkColor())) != 0xFFFFFF)
        return false;
    const std::uint32_t pixel = ColorToPixel(dc.ResolveColor(lb.lbColor)) | 0xFF000000u;

    const CRgn& visible = dc.VisibleRegion();
    const std::vector<RECT>& rects = visible.GetRects();
    // Nothing visible means nothing to paint, which counts as done: false would send the caller
    // through the blits for no result.
    if (rects.empty())
        return true;
    const RECT only = rects.front();
    const bool oneRect = rects.size() == 1;
    const POINT org = dc.GetViewportOrg();
    const CDC::Pixels px = dc.LockPixels();
    if (px.data == nullptr)
        return false;
    // Starts inside out so that the first pixel sets all four sides: one at (7, 3) gives {7, 3, 8,
    // 4}. If no pixel was set, left stays above right and an empty rectangle is reported below.
    RECT dirty{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const DashRun& run : runs) {
        if (!run.drawn)
            continue;
        for (int i = run.first; i <= run.last; ++i) {
            const POINT p = walk.StepPoint(i);
            const LONG x = p.x + org.x, y = p.y + org.y;
            const bool inside = oneRect ? x >= only.left && x < only.right && y >= only.top && y < only.bottom
                                        : visible.PtInRegion(int(x), int(y));
            if (!inside)
                continue;
            px.Row(int(y))[x] = pixel;
            dirty = {std::min(dirty.left, x), std::min(dirty.top, y), std::max(dirty.right, x + 1),
                     std::max(dirty.bottom, y + 1)};
        }
    }
    if (dirty.left > dirty.right)
        dirty = RECT{0, 0, 0, 0};
    dc.UnlockPixels(&dirty);
    return true;
}

} // namespace

// Turns a segment into the four corners of its pen band. Corners 0 and 1 are the edge at a, 2 and
// 3 the edge at b, and the sides run 0-3 and 1-2; the joint and cap code relies on this order. On
// false from OffsetSegment the corners are not set.
bool BandCorners(const CMapper& mapper, const LongPoint& a, const LongPoint& b, Fixed width, LongPoint doc[4],
                 POINT dev[4])
{
    LongPoint movedA, movedB, compA, compB;
    if (!OffsetSegment(a, b, width, kOffsetCentred, &movedA, &movedB, &compA, &compB))
        return false;
    doc[0] = movedA;
    doc[1] = compA;
    doc[2] = compB;
    doc[3] = movedB;
    for (int i = 0; i < 4; ++i)
        dev[i] = mapper.PointToView(doc[i]);
    // A very narrow band can map both corners of an edge to one pixel. Moving one of them by a
    // pixel keeps the edge from collapsing; the document corners stay exact.
    if (dev[0] == dev[1])
        dev[1] = {dev[1].x - 1, dev[1].y - 1};
    if (dev[3] == dev[2])
        dev[2] = {dev[2].x - 1, dev[2].y - 1};
    return true;
}

// Records a capsule as a path and turns it into a region: a cap round a from corner 0 to 1, a side
// to corner 2, a cap round b from 2 to 3 and the side back to 0. The arcs move ctx.currentPoint,
// which both callers set again afterwards.
bool MakeRoundSegmentRegion(CDrawContext& ctx, const LongPoint& a, const LongPoint& b, const LongPoint doc[4],
                            const POINT dev[4], CRgn* region)
{
    CDC* dc = ctx.dc;
    ctx.ResetJoin();
    CGDIArcDirection direction(dc, AD_CLOCKWISE);
    MoveIfElsewhere(dc, dev[0]);
    if (!dc->BeginPath())
        return false;
    const Fixed r = ctx.mapper->PenWidthToFixed(ctx.pen.widthCode) / 2;
    const LongPoint radii{r, r};
    const bool savedOutline = ctx.outlineOnly;
    const BYTE savedStyle = ctx.pen.style;
    // Outline mode makes StrokeArcSpan add lines to the path instead of filling bands. The style
    // gets border 1, so the arcs use the given end points themselves and meet the sides; both
    // settings are put back before the figure is closed.
    ctx.outlineOnly = true;
    ctx.pen.style = BYTE((savedStyle & ~0x30) | 0x10);
    ctx.DrawArcSegment(a, radii, doc[0], doc[1], AD_CLOCKWISE, 0, 0, 0, false, 0);
    dc->LineTo(dev[2]);
    ctx.DrawArcSegment(b, radii, doc[2], doc[3], AD_CLOCKWISE, 0, 0, 0, false, 0);
    ctx.pen.style = savedStyle;
    ctx.outlineOnly = savedOutline;
    dc->LineTo(dev[0]);
    dc->CloseFigure();
    dc->EndPath();
    return PathRegion(dc, region);
}

bool MakeQuadRegion(const POINT dev[4], CRgn* region)
{
    // A band that is flat in pixels gives an empty region, so it falls back on the bounding box,
    // at least one pixel each way: corners on the line from (0, 5) to (9, 5) give the rectangle 0,
    // 5, 9, 6.
    if (region->CreatePolygonRgn(dev, 4, ALTERNATE) && !region->IsEmpty())
        return true;
    LONG left = dev[0].x, right = dev[0].x, top = dev[0].y, bottom = dev[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, dev[i].x);
        right = std::max(right, dev[i].x);
        top = std::min(top, dev[i].y);
        bottom = std::max(bottom, dev[i].y);
    }
    return region->CreateRectRgn(left, top, std::max(right, left + 1), std::max(bottom, top + 1));
}

// Segments

void CDrawPrim::StrokeSegment(CDrawContext& ctx, POINT from, POINT to, bool forceDash)
{
    const PenModel& pen = ctx.pen;
    if (pen.kind == kAttrNone || (pen.kind != kAttrBitmap && pen.value < 0))
        return;
    const int style = pen.style & kPenDashMask;
    if (style != 0 && (!IsHideLineStylesOn() || forceDash)) {
        // The dash pattern runs on from one segment to the next: SyncDashState is told where this
        // one starts, DashSegment keeps the index and the rest of the current dash in members, and
        // m_dashPoint is set to the end for the following call.
        SyncDashState(from, style);
        BYTE row[kDashRowBytes];
        GetDashRow(style, row);
        DashSegment(ctx, m_dashPoint, to, row + 1, pen.widthCode);
        m_dashPoint = to;
        return;
    }
    CDC* dc = ctx.dc;
    const CMapper& mapper = *ctx.mapper;
    const int w = mapper.PenWidthToView(pen.widthCode);
    // While a path or outline is being recorded the segment must be a real line, as a filled
    // region would add nothing to it.
    if (ctx.pathOpen || ctx.outlineOnly || (w == 1 && pen.kind == kAttrColor)) {
        MoveIfElsewhere(dc, from);
        dc->LineTo(to);
        return;
    }
    const LongPoint a = mapper.PointToDoc(from);
    const LongPoint b = mapper.PointToDoc(to);
    LongPoint doc[4];
    POINT dev[4];
    if (!BandCorners(mapper, a, b, mapper.PenWidthToFixed(pen.widthCode), doc, dev))
        return;
    CRgn region;
    bool made;
    if (pen.IsRoundPen()) {
        made = MakeRoundSegmentRegion(ctx, a, b, doc, dev, &region);
    } else {
        // The joint goes first: it needs the previous segment's end edge, which StoreJointCorners
        // overwrites with corners 2 and 3 of this one.
        ctx.FillJoint(a, dev);
        ctx.StoreJointCorners(b, dev + 2);
        made = MakeQuadRegion(dev, &region);
    }
    if (made)
        ctx.FillRgnWithPen(region);
    ctx.currentPoint = b;
}

// Turns the dash lengths into pixels, splits the segment's steps into drawn and blank runs, and
// paints the runs with the thin or thick routine. A width code of 0 takes the lengths as pixels
// and starts the pattern afresh for each segment; other codes scale them, at least 1 pixel each,
// and carry the pattern on.
void CDrawPrim::DashSegment(CDrawContext& ctx, POINT from, POINT to, const BYTE* lengths, int widthCode)
{
    const CMapper& mapper = *ctx.mapper;
    int pixels[kMaxDashLengths];
    int count = 0;
    int rawSum = 0;
    for (; count < kMaxDashLengths && lengths[count] != kDashEnd; ++count) {
        rawSum += lengths[count];
        if (widthCode != 0)
            pixels[count] = std::max(1, mapper.IntToView(lengths[count]));
        else
            pixels[count] = lengths[count];
    }
    int width = 1;
    if (widthCode != 0) {
        width = std::max(1, mapper.PenWidthToView(std::int16_t(widthCode)));
    } else {
        m_dashIndex = 0;
        m_dashRemaining = 0;
    }
    // No lengths, or only zero ones (document data): solid, instead of a walk that never ends.
    if (rawSum == 0)
        count = 0;

    const CDashWalk walk(from, to);
    std::vector<DashRun> runs;
    WalkDashRuns(walk.StepCount(), pixels, count, &m_dashIndex, &m_dashRemaining, &runs);
    if (width == 1 && !ctx.IsGradientPen())
        DrawThinDashes(ctx, walk, runs);
    else
        DrawThickDashes(ctx, from, to, walk, runs, width, count >= 1 && lengths[1] == kDashEnd);
}

void CDrawPrim::DrawThinDashes(CDrawContext& ctx, const CDashWalk& walk, const std::vector<DashRun>& runs)
{
    CDC* dc = ctx.dc;
    if (SetThinDashPixels(*dc, walk, runs))
        return;
    RECT clip{};
    // A NULLREGION box means that nothing is visible; clipped is then false and the test below
    // skips each block.
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    CBitmap bits;
    std::unique_ptr<CGDIBitmapDC> mask;
    for (const DashRun& run : runs) {
        if (!run.drawn)
            continue;
        // Long runs are cut into blocks that fit the mask: steps 0 to 49 become 0-21, 22-43 and
        // 44-49.
        for (int first = run.first; first <= run.last; first += kMaskBlockSteps) {
            const int last = std::min(run.last, first + kMaskBlockSteps - 1);
            const POINT p0 = walk.StepPoint(first);
            const POINT p1 = walk.StepPoint(last);
            const LONG left = std::min(p0.x, p1.x), top = std::min(p0.y, p1.y);
            const LONG right = std::max(p0.x, p1.x), bottom = std::max(p0.y, p1.y);
            // Blocks outside the visible area paint nothing.
            if (!clipped || right < clip.left || left >= clip.right || bottom < clip.top ||
                top >= clip.bottom)
                continue;
            if (!mask) {
                if (!bits.CreateBitmap(kMaskSize, kMaskSize, 1, 1, nullptr))
                    return;
                mask = std::make_unique<CGDIBitmapDC>(dc, &bits);
            }
            // Only the block's own box: the mask is blank around it, which leaves the target as it is.
            const int width = int(right - left) + 1, height = int(bottom - top) + 1;
            // The mask may still hold the block before, so this block's box is blanked before its
            // steps are set to white.
            mask->PatBlt(0, 0, width, height, BLACKNESS);
            for (int i = first; i <= last; ++i) {
                const POINT p = walk.StepPoint(i);
                mask->SetPixelV(p.x - left, p.y - top, RGB(255, 255, 255));
            }
            dc->BitBlt(left, top, width, height, mask.get(), 0, 0, kMaskPaintRop);
        }
    }
}

void CDrawPrim::DrawThickDashes(CDrawContext& ctx, POINT from, POINT to, const CDashWalk& walk,
                                const std::vector<DashRun>& runs, int width, bool singleLength)
{
    const CMapper& mapper = *ctx.mapper;
    // Worked out in double, as the difference of two far-apart 32-bit coordinates can exceed the
    // integer range.
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);

    // A gradient pen spans the whole segment rather than restarting in every dash.
    std::int64_t a = width / 2, b = width / 2;
    // The pen's reach at right angles to the segment: a horizontal one 6 pixels wide gives a = 0
    // and b = 6. A segment of no length keeps half the width both ways and avoids the division by
    // zero.
    if (length > 0) {
        a = std::llabs(std::int64_t(dy * width / length));
        b = std::llabs(std::int64_t(dx * width / length));
    }
    const POINT boxMin{TruncToInt32(std::min(from.x, to.x) - a - 1),
                       TruncToInt32(std::min(from.y, to.y) - b - 1)};
    const POINT boxMax{TruncToInt32(std::max(from.x, to.x) + a), TruncToInt32(std::max(from.y, to.y) + b)};
    LongRect box;
    box.SetPoints(mapper.PointToDoc(boxMin), mapper.PointToDoc(boxMax));
    // Points at a local, so it has to be cleared at the end; a return added in between would leave
    // the context with a dangling pointer.
    ctx.extentRect = &box;

    // A pattern of one length has no gaps, so the whole segment is painted as one quad.
    if (singleLength) {
        const std::int64_t lengthInt = std::int64_t(length);
        if (lengthInt > 0) {
            const std::int64_t vx = -std::int64_t(dy) * width / lengthInt;
            const std::int64_t vy = std::int64_t(dx) * width / lengthInt;
            // Halving truncates, and the other side takes what is left over, so odd widths keep
            // their size: a segment to the right 5 pixels wide has vy = 5 and ty = -2, giving
            // sides at 3 and -2.
            const std::int64_t tx = -vx / 2, ty = -vy / 2; // truncated towards zero
            const POINT side2{LONG(tx), LONG(ty)};
            const POINT side1{LONG(vx + tx), LONG(vy + ty)};
            POINT q[4] = {{from.x + side1.x, from.y + side1.y},
                          {from.x + side2.x, from.y + side2.y},
                          {to.x + side2.x, to.y + side2.y},
                          {to.x + side1.x, to.y + side1.y}};
            if (width % 2 == 1 && q[0].y == q[1].y && q[2].y == q[3].y && q[0].x != q[1].x &&
                q[2].x != q[3].x) {
                ++q[0].x;
                ++q[3].x;
            }
            CRgn region;
            if (region.CreatePolygonRgn(q, 4, ALTERNATE))
                ctx.FillRgnWithPen(region);
        }
    } else if (length > 0) {
        const double hx = -dy * width / (2 * length);
        const double hy = dx * width / (2 * length);
        const POINT org = ctx.dc->GetViewportOrg();
        for (const DashRun& run : runs) {
            if (!run.drawn)
                continue;
            // The polygon runs to the first step after the dash, so steps 0 to 4 make it 5 steps
            // long rather than 4. A dash at the segment's very end has no such step and stops at
            // its own last one.
            const int endStep = run.last + 1 < walk.StepCount() ? run.last + 1 : run.last;
            const POINT s = walk.StepPoint(run.first);
            const POINT e = walk.StepPoint(endStep);
            auto corner = [&](POINT p, double sx, double sy) {
                return GpPointF{float(TruncToInt32(p.x + sx) + org.x), float(TruncToInt32(p.y + sy) + org.y)};
            };
            const GpPointF q[4] = {corner(s, hx, hy), corner(s, -hx, -hy), corner(e, -hx, -hy),
                                   corner(e, hx, hy)};
            CGpPath path(FillMode::Alternate);
            path.AddPolygon(q, 4);
            const CGpRegion region(path);
            ctx.FillGpRegionWithPen(region);
        }
    }
    ctx.extentRect = nullptr;
}

// Arcs and ellipses

namespace {

// The device-space frame of an arc or ellipse: centre, radii, rotation and the pen's width and
// border position; the caller adds the angles and the direction.
ArcSpan DeviceSpan(const CDrawContext& ctx, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                   Fixed rotation)
{
    const CMapper& mapper = *ctx.mapper;
    ArcSpan span;
    span.centre = mapper.PointToView(centre);
    span.radiusX = mapper.FixedToView(radiusX) / 65536.0;
    span.radiusY = mapper.FixedToView(radiusY) / 65536.0;
    span.rotation = rotation;
    // penPixels is filled through a 16-bit cast, so a wide pen at high zoom is held at 0x7FFF
    // instead of wrapping to a negative width.
    span.penPixels = std::int16_t(std::clamp(mapper.PenWidthToView(ctx.pen.widthCode), 0, 0x7FFF));
    span.border = BorderOf(ctx.pen);
    // Without rotation the sine and cosine aren't filled in here, so code that reads them must
    // test rotation first, as VisibleAngles does.
    if (rotation != 0) {
        const DoublePoint sc = AngleSinCos(rotation);
        span.rotationSin = sc.x;
        span.rotationCos = sc.y;
    }
    return span;
}

} // namespace

void CDrawPrim::StrokeArc(CDrawContext& ctx, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                          const LongPoint& start, const LongPoint& end, Fixed rotation, int flag,
                          int direction, bool adjustForBorder)
{
    (void)flag;
    if (radiusX < 0 || radiusY < 0)
        return;
    const CMapper& mapper = *ctx.mapper;
    ArcSpan span = DeviceSpan(ctx, centre, radiusX, radiusY, rotation);
    span.startPoint = start;
    span.endPoint = end;
    // Angles are measured in the ellipse's own frame, so the points are first turned back about
    // the centre by the rotation.
    span.startAngle = EllipseAngle(radiusX, radiusY, RotatePoint(start, WrapNeg(rotation), centre), centre);
    span.endAngle = EllipseAngle(radiusX, radiusY, RotatePoint(end, WrapNeg(rotation), centre), centre);
    span.closed = 0;
    span.direction = direction;
    if (span.radiusX < 2 && span.radiusY < 2) {
        const POINT a = mapper.PointToView(start);
        MoveIfElsewhere(ctx.dc, a);
        StrokeSegment(ctx, a, mapper.PointToView(end), false);
        return;
    }
    StrokeArcSpan(ctx, span, adjustForBorder);
}

void CDrawPrim::StrokeEllipse(CDrawContext& ctx, const LongPoint& centre, Fixed radiusX, Fixed radiusY,
                              Fixed rotation, int flag)
{
    (void)flag;
    if (radiusX < 0 || radiusY < 0)
        return;
    ArcSpan span = DeviceSpan(ctx, centre, radiusX, radiusY, rotation);
    span.startPoint = centre + RotateVector({radiusX, 0}, rotation);
    span.endPoint = span.startPoint;
    span.startAngle = 0;
    span.endAngle = kAngle360;
    span.closed = 1;
    span.direction = 1;
    // A tiny ellipse becomes a segment one pixel long, as one from the centre to itself would have
    // no length.
    if (span.radiusX < 2 && span.radiusY < 2) {
        StrokeSegment(ctx, span.centre, {span.centre.x + 1, span.centre.y}, false);
        return;
    }
    StrokeArcSpan(ctx, span, true);
}

namespace {

// The device point at a fractional angle (degrees, screen convention) on radii rx, ry.
POINT SpanPoint(const ArcSpan& span, double degrees, double rx, double ry)
{
    const double r = degrees * (3.14159265358979323846 / 180.0);
    // The sign of y is turned because device y grows downwards: without rotation, 90 degrees on
    // radii of 10 gives the offset (0, -10), above the centre.
    return span.OffsetToDevice(rx * std::cos(r), -ry * std::sin(r));
}

// From this larger radius in pixels on, a dashed arc is walked only where it can be seen: at high
// zoom most of it lies far outside the window. Smaller arcs are walked whole, as always.
constexpr double kWideArcRadius = 4096.0;

// A dash pattern laid along a curve: boundary n (n >= 1) is where the n-th element ends, measured
// from the start; element n % count follows it, drawn when its index is even (the first length
// is a dash, and past the last length the first comes again, a dash).
class CDashBoundaries {
public:
    // Needs a count of at least 1 and a total above 0, as Boundary and Passed divide by them;
    // StrokeArcSpan raises its lengths to at least 1. Lengths of 6 and 2 give the sums 0, 6, 8 and
    // a period of 8.
    CDashBoundaries(const int* lengths, int count) : m_count(count)
    {
        m_prefix[0] = 0;
        for (int i = 0; i < count; ++i)
            m_prefix[i + 1] = m_prefix[i] + lengths[i];
        m_period = m_prefix[count];
    }

    double Boundary(std::int64_t n) const { return double(n / m_count) * m_period + m_prefix[n % m_count]; }

    // The number of boundaries at or before the position.
    std::int64_t Passed(double position) const
    {
        // Whole periods give a first guess, and the two loops correct its rounding and count on
        // within the period. With lengths 6 and 2, position 7 lies past boundary 1 at 6 and before
        // boundary 2 at 8, so the answer is 1.
        std::int64_t n = std::int64_t(std::floor(std::max(0.0, position) / m_period)) * m_count;
        while (n > 0 && Boundary(n) > position)
            --n;
        while (Boundary(n + 1) <= position)
            ++n;
        return n;
    }

    // With three lengths, n = 2 and n = 3 are both drawn: index 2 is even, and 3 wraps to index 0.
    static bool PenDown(std::int64_t n, int count) { return (n % count) % 2 == 0; }
    bool PenDown(std::int64_t n) const { return PenDown(n, m_count); }

private:
    int m_count;
    double m_period = 0;
    double m_prefix[kMaxDashLengths + 1]{};
};

// The parameter range [t0, t1] of the segment a-b inside the rectangle (Liang-Barsky); false
// when the segment misses it.
bool ClipSegment(POINT a, POINT b, double left, double top, double right, double bottom, double& t0,
                 double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    // p is negative where the segment heads in through an edge and positive where it heads out.
    // From (0, 0) to (10, 0) with left 5 and right 8, the left edge raises t0 to 0.5 and the right
    // one lowers t1 to 0.8.
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    return true;
}

// The angle ranges (degrees within [start, end]) over which the span's curve at radii rx, ry
// passes through the rectangle: the curve's crossings of the four edge lines split the range,
// and the pieces whose middle lies inside are kept, neighbours merged.
std::vector<std::pair<double, double>> VisibleAngles(const ArcSpan& span, double rx, double ry, double start,
                                                     double end, double left, double top, double right,
                                                     double bottom)
{
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    const double c = span.rotation == 0 ? 1.0 : span.rotationCos;
    const double s = span.rotation == 0 ? 0.0 : span.rotationSin;
    // x = cx + px cos r + qx sin r and y = cy + py cos r + qy sin r at r radians.
    const double px = c * rx, qx = s * ry;
    const double py = s * rx, qy = -c * ry;
    std::vector<double> cuts{start, end};
    auto crossings = [&](double p, double q, double offset) {
        const double amplitude = std::hypot(p, q);
        // The curve does not reach this edge line, and acos would have no answer.
        if (amplitude <= 0 || std::fabs(offset) > amplitude)
            return;
        // p cos r + q sin r equals amplitude * cos(r - phase), so the edge is met at phase plus
        // and minus the arc cosine. With p = 10, q = 0 and an offset of 5, these are 60 and -60
        // degrees; for a start of 0 the second becomes 300.
        const double phase = std::atan2(q, p);
        const double spread = std::acos(offset / amplitude);
        for (const double r : {phase + spread, phase - spread}) {
            double degrees = r * kDegrees;
            degrees -= std::floor((degrees - start) / 360.0) * 360.0; // the first at or after start
            for (; degrees <= end; degrees += 360.0)
                cuts.push_back(degrees);
        }
    };
    crossings(px, qx, left - span.centre.x);
    crossings(px, qx, right - span.centre.x);
    crossings(py, qy, top - span.centre.y);
    crossings(py, qy, bottom - span.centre.y);
    std::sort(cuts.begin(), cuts.end());

    std::vector<std::pair<double, double>> ranges;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double a = cuts[i], b = cuts[i + 1];
        // No edge is crossed inside a piece, so its middle point answers for the whole of it.
        const double mid = (a + b) / 2 / kDegrees;
        const double x = span.centre.x + px * std::cos(mid) + qx * std::sin(mid);
        const double y = span.centre.y + py * std::cos(mid) + qy * std::sin(mid);
        if (x < left || x > right || y < top || y > bottom)
            continue;
        if (!ranges.empty() && ranges.back().second >= a)
            ranges.back().second = b;
        else
            ranges.emplace_back(a, b);
    }
    return ranges;
}

} // namespace

// Walks the arc in equal angle steps and collects an inner and an outer point half a pen width to
// either side of the curve; the accumulator draws what lies between them. Dashed arcs are cut
// where the pattern changes, and each dash is drawn by itself. Solid ones end with their caps and
// joints.
void CDrawPrim::StrokeArcSpan(CDrawContext& ctx, ArcSpan& span, bool adjustForBorder)
{
    const CMapper& mapper = *ctx.mapper;
    if (adjustForBorder && span.penPixels >= 1) {
        const int half = span.penPixels / 2;
        if (span.border == 0) {
            span.radiusX -= half;
            span.radiusY -= half;
        } else if (span.border == 2) {
            span.radiusX += half;
            span.radiusY += half;
        }
    }
    if (ctx.pathOpen || ctx.outlineOnly) {
        OutlineArcSpan(ctx, span);
        return;
    }
    Fixed startAngle = span.startAngle, endAngle = span.endAngle;
    LongPoint startPoint = span.startPoint, endPoint = span.endPoint;
    // The walk goes up in angle, so an arc of direction 2 is walked from its end to its start. The
    // points are swapped too, as the caps must match the edges; the joints undo the swap at the
    // end.
    if (span.direction == 2) {
        std::swap(startAngle, endAngle);
        std::swap(startPoint, endPoint);
    }
    double start = FixedToDouble(startAngle);
    double end = FixedToDouble(endAngle);
    // Full turns are added until the range runs upwards: 350 to 10 degrees becomes 350 to 370.
    while (end < start)
        end += 360.0;
    const double maxRadius = std::max(span.radiusX, span.radiusY);
    double step = FixedToDouble(ArcStepAngle(float(maxRadius)));

    const PenModel& pen = ctx.pen;
    const bool gradient = ctx.IsGradientPen();
    const int style = pen.style & kPenDashMask;
    bool dashed = false;
    int lengths[kMaxDashLengths];
    int count = 0;
    if (style != 0) {
        BYTE row[kDashRowBytes];
        GetDashRow(style, row);
        // A row with a single length has no gap, so the arc stays solid.
        if (row[2] != kDashEnd) {
            int converted[kMaxDashLengths];
            for (; count < kMaxDashLengths && row[1 + count] != kDashEnd; ++count) {
                // ClassifyArcDashes sees the lengths as converted, zeros included, while the walk
                // uses at least 1 pixel so that a cut makes progress.
                converted[count] = mapper.IntToView(row[1 + count]);
                lengths[count] = std::max(1, converted[count]);
            }
            const ArcDashMode mode = ClassifyArcDashes(converted, count);
            if (mode == ArcDashMode::Nothing)
                return;
            dashed = mode == ArcDashMode::Dashed;
        }
        // 60 / radius degrees is about one pixel of arc: a radius of 20 gives 3 degrees, and 20 *
        // 3 * pi / 180 is 1.05.
        if (step > 1.0 && maxRadius > 0)
            step = 60.0 / maxRadius;
    }
    // Written this way round to catch NaN as well as zero and negative steps, none of which would
    // bring the walk to its end.
    if (!(step > 0))
        step = 1.0;

    double w = span.penPixels;
    // Bit 7 marks a width below one pixel, chosen by bits 5 and 6: code 0xA0 gives 1 and so 0.5,
    // and 0xC0 gives 2 and so 0.75.
    if (pen.widthCode & 0x80) {
        const int fraction = (pen.widthCode >> 5) & 3;
        w = fraction == 1 ? 0.5 : (fraction == 2 ? 0.75 : 0.24);
    }
    double h = w / 2;
    // A pen of one pixel or less is drawn along the curve itself, with both edges on it; a
    // gradient pen keeps its band.
    if (h <= 0.5 && !gradient)
        h = 0;
    const bool collapse = w <= 1 && !gradient;
    const bool thin = w < 2 && !gradient;

    // Far past the window (high zoom), only the visible stretches are walked.
    if (dashed && maxRadius >= kWideArcRadius) {
        StrokeWideDashedSpan(ctx, span, start, end, step, lengths, count, h, collapse, thin);
        return;
    }

    CQVFiloPoly acc(thin ? 1 : 0);
    int index = 0;
    int remaining = dashed ? lengths[0] : 0;
    bool penDown = true;
    bool haveFirst = false;
    POINT firstInner{}, firstOuter{}, lastInner{}, lastOuter{}, prevInner{}, prevOuter{};
    bool reachedEnd = false;
    double angle = start;
    for (;;) {
        const POINT inner = SpanPoint(span, angle, span.radiusX - h, span.radiusY - h);
        const POINT outer = collapse ? inner : SpanPoint(span, angle, span.radiusX + h, span.radiusY + h);
        if (!haveFirst) {
            firstInner = inner;
            firstOuter = outer;
            haveFirst = true;
        } else if (dashed) {
            ++m_arcDashSteps;
            double sx = prevInner.x, sy = prevInner.y, ox = prevOuter.x, oy = prevOuter.y;
            bool cut = false;
            // One chord can hold several dashes. Distances are taken on the inner edge and the
            // outer point is cut at the same ratio: with a chord of 10 and 4 pixels left, both are
            // cut at 0.4. The limit of 200 bounds the work on one chord.
            for (int cuts = 0; cuts < 200; ++cuts) {
                const double cx = inner.x - sx, cy = inner.y - sy;
                const double chord = std::sqrt(cx * cx + cy * cy);
                if (chord < remaining || chord <= 0)
                    break;
                ++m_arcDashSteps;
                const double t = remaining / chord;
                const POINT ci{TruncToInt32(sx + cx * t), TruncToInt32(sy + cy * t)};
                const POINT co{TruncToInt32(ox + (outer.x - ox) * t), TruncToInt32(oy + (outer.y - oy) * t)};
                if (penDown) {
                    acc.AddFirstSidePoint(ci, ctx);
                    acc.AddSecondSidePoint(co, ctx);
                    acc.Draw(ctx);
                    acc.Reset();
                }
                penDown = !penDown;
                // Wrapping to the first length forces the pen down, since flipping alone would
                // leave it up after an odd number of lengths.
                index = (index + 1) % count;
                if (index == 0)
                    penDown = true;
                remaining = lengths[index];
                if (penDown) {
                    acc.AddFirstSidePoint(ci, ctx);
                    acc.AddSecondSidePoint(co, ctx);
                }
                sx = ci.x;
                sy = ci.y;
                ox = co.x;
                oy = co.y;
                cut = true;
            }
            if (!(cut && !penDown)) {
                const double rx = inner.x - sx, ry = inner.y - sy;
                remaining -= int(std::sqrt(rx * rx + ry * ry));
            }
        }
        if (penDown) {
            acc.AddFirstSidePoint(inner, ctx);
            acc.AddSecondSidePoint(outer, ctx);
        }
        prevInner = lastInner = inner;
        prevOuter = lastOuter = outer;
        if (reachedEnd)
            break;
        angle += step;
        // The last point lies a hair before the end, so a full circle's last angle stays below 360
        // degrees; the flag then ends the loop once that point has been added.
        if (angle >= end) {
            angle = std::nextafter(end, -1e300);
            reachedEnd = true;
        }
    }
    acc.Draw(ctx);
    acc.Reset();
    if (dashed)
        return;
    // The points are passed in opposite orders at the two ends, because FillRoundCap draws its arc
    // from p to q in one turning sense and both caps must bulge away from the band.
    if (pen.IsRoundPen()) {
        FillRoundCap(ctx, startPoint, firstInner, firstOuter);
        FillRoundCap(ctx, endPoint, lastOuter, lastInner);
    }
    const POINT startEdge[2] = {firstOuter, firstInner};
    const POINT endEdge[2] = {lastInner, lastOuter};
    // For direction 2 the walk's last edge lies at the arc's own start, so that edge joins the
    // previous segment and the first one is stored for the next.
    if (span.direction == 2) {
        ctx.FillJoint(span.startPoint, endEdge);
        ctx.StoreJointCorners(span.endPoint, startEdge);
    } else {
        ctx.FillJoint(span.startPoint, startEdge);
        ctx.StoreJointCorners(span.endPoint, endEdge);
    }
}

// Does the dashed walk for large arcs without drawing the whole curve: the stretches near the clip
// box come from VisibleAngles, and the dash state at the start of each is computed from its
// distance along the arc instead of carried over from the steps before.
void CDrawPrim::StrokeWideDashedSpan(CDrawContext& ctx, const ArcSpan& span, double start, double end,
                                     double step, const int* lengths, int count, double h, bool collapse,
                                     bool thin)
{
    RECT clip{};
    const int clipKind = ctx.dc->GetClipBox(&clip);
    if (clipKind == NULLREGION || clipKind == RGN_ERROR)
        return;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double maxRadius = std::max(span.radiusX, span.radiusY);
    // Beyond the clip by the pen, the chords' bulge and the rounding of points, nothing shows.
    const double margin = h + maxRadius * (1 - std::cos(step * kRadians / 2)) + 3;
    const double left = clip.left - margin, top = clip.top - margin;
    const double right = clip.right + margin, bottom = clip.bottom + margin;

    // Points k = 0..last at start + k * step; the last one just short of the end.
    std::int64_t last = std::max<std::int64_t>(1, std::int64_t(std::ceil((end - start) / step)));
    // The division can round either way, so both loops settle last as the first step at or past
    // the end. From 0 to 10 degrees in steps of 3, last is 4: points at 0, 3, 6 and 9, then the
    // end.
    while (last > 1 && start + double(last - 1) * step >= end)
        --last;
    while (start + double(last) * step < end)
        ++last;
    const double endAngle = std::nextafter(end, -1e300);
    auto angleAt = [&](std::int64_t k) { return k < last ? start + double(k) * step : endAngle; };

    // The dash phase at each point: the length of the inner curve's chords up to it, so that
    // every stretch of the arc gets the same dashes whichever part of it is repainted.
    const double a = span.radiusX - h, b = span.radiusY - h;
    auto chord = [&](double from, double to) {
        const double dc = std::cos(to * kRadians) - std::cos(from * kRadians);
        const double ds = std::sin(to * kRadians) - std::sin(from * kRadians);
        return std::sqrt(a * a * dc * dc + b * b * ds * ds);
    };
    // A circle's chords are all alike but the last; an ellipse's are summed once.
    const double stepLength = chord(start, start + step);
    const double lastLength = chord(angleAt(last - 1), endAngle);
    std::vector<double> prefix;
    if (a != b) {
        prefix.resize(std::size_t(last) + 1);
        for (std::int64_t k = 1; k <= last; ++k)
            prefix[std::size_t(k)] = prefix[std::size_t(k - 1)] + chord(angleAt(k - 1), angleAt(k));
    }
    auto phaseAt = [&](std::int64_t k) {
        if (!prefix.empty())
            return prefix[std::size_t(k)];
        // The final chord can be shorter: with last = 4, steps of 5 pixels and a final one of 2,
        // the whole length is 3 * 5 + 2 = 17.
        return k < last ? double(k) * stepLength : double(last - 1) * stepLength + lastLength;
    };

    const CDashBoundaries dashes(lengths, count);
    CQVFiloPoly acc(thin ? 1 : 0);
    auto add = [&](POINT inner, POINT outer) {
        acc.AddFirstSidePoint(inner, ctx);
        acc.AddSecondSidePoint(outer, ctx);
    };
    auto finish = [&]() {
        acc.Draw(ctx);
        acc.Reset();
    };
    auto pointsAt = [&](std::int64_t k, POINT& inner, POINT& outer) {
        const double angle = angleAt(k);
        inner = SpanPoint(span, angle, span.radiusX - h, span.radiusY - h);
        outer = collapse ? inner : SpanPoint(span, angle, span.radiusX + h, span.radiusY + h);
    };

    // The steps to walk: those near a visible stretch, one more on either side.
    std::vector<std::pair<std::int64_t, std::int64_t>> walks;
    for (const auto& [from, to] :
         VisibleAngles(span, span.radiusX, span.radiusY, start, end, left, top, right, bottom)) {
        const std::int64_t first =
            std::max<std::int64_t>(0, std::int64_t(std::floor((from - start) / step)) - 1);
        const std::int64_t stop = std::min(last, std::int64_t(std::ceil((to - start) / step)) + 1);
        // Widening by a step can make two stretches overlap; they are merged so that their shared
        // steps are not painted twice.
        if (!walks.empty() && first <= walks.back().second)
            walks.back().second = std::max(walks.back().second, stop);
        else if (first < stop)
            walks.emplace_back(first, stop);
    }
    for (const auto& [first, stop] : walks) {
        POINT prevInner, prevOuter;
        pointsAt(first, prevInner, prevOuter);
        double prevPhase = phaseAt(first);
        // The dash state follows from the distance alone: with lengths 6 and 2, a phase of 17 has
        // passed 4 boundaries, the last at 16, and 4 is even, so the stretch begins inside a dash.
        std::int64_t passed = dashes.Passed(prevPhase);
        if (dashes.PenDown(passed))
            add(prevInner, prevOuter);
        for (std::int64_t k = first + 1; k <= stop; ++k) {
            ++m_arcDashSteps;
            POINT inner, outer;
            pointsAt(k, inner, outer);
            const double phase = phaseAt(k);
            const double length = phase - prevPhase;
            // Where boundary n falls on this chord, inner and outer points at the same ratio.
            auto cutPoints = [&](std::int64_t n, POINT& ci, POINT& co) {
                ++m_arcDashSteps;
                const double t = length > 0 ? (dashes.Boundary(n) - prevPhase) / length : 1.0;
                ci = {TruncToInt32(prevInner.x + (inner.x - prevInner.x) * t),
                      TruncToInt32(prevInner.y + (inner.y - prevInner.y) * t)};
                co = {TruncToInt32(prevOuter.x + (outer.x - prevOuter.x) * t),
                      TruncToInt32(prevOuter.y + (outer.y - prevOuter.y) * t)};
            };
            // Boundary n ends element n - 1 and starts element n. With an odd number of lengths
            // both can be dashes, and then one is drawn and the next begun at the same points.
            auto cutAt = [&](std::int64_t n) {
                POINT ci, co;
                cutPoints(n, ci, co);
                if (dashes.PenDown(n - 1)) {
                    add(ci, co);
                    finish();
                }
                if (dashes.PenDown(n))
                    add(ci, co);
            };
            // Boundaries up to `until`. Where the chord is out of sight only the first (ending the
            // dash in hand) and the last (starting the next one) are cut: the dashes between
            // them cannot be seen.
            auto passTo = [&](double until, bool seen) {
                const std::int64_t target = dashes.Passed(until);
                if (target <= passed)
                    return;
                if (seen) {
                    for (std::int64_t n = passed + 1; n <= target; ++n)
                        cutAt(n);
                } else {
                    cutAt(passed + 1);
                    if (target > passed + 1) {
                        // The cut before may have begun a dash that ends out of sight. Its points
                        // are dropped undrawn, and the accumulator starts over with the element at
                        // the target boundary.
                        acc.Reset();
                        POINT ci, co;
                        cutPoints(target, ci, co);
                        if (dashes.PenDown(target))
                            add(ci, co);
                    }
                }
                passed = target;
            };
            double t0 = 1, t1 = 1;
            // A chord that misses the area gets both limits at its far end, so the first call
            // passes it whole as unseen and the other two find nothing left.
            if (!ClipSegment(prevInner, inner, left, top, right, bottom, t0, t1))
                t0 = t1 = 1;
            passTo(prevPhase + length * t0, false);
            passTo(prevPhase + length * t1, true);
            passTo(phase, false);
            if (dashes.PenDown(passed))
                add(inner, outer);
            prevInner = inner;
            prevOuter = outer;
            prevPhase = phase;
        }
        // The accumulator is shared by the stretches, so it is drawn and emptied here; otherwise
        // the next one would be joined to this.
        finish();
    }
}

// Turns the arc into one polyline along its radii, for a path, an outline or a GDI+ pen. Unlike
// the filled walk it keeps the arc's own direction, so a path can go on from the point where the
// segment before it ended.
void CDrawPrim::OutlineArcSpan(CDrawContext& ctx, ArcSpan& span)
{
    CDC* dc = ctx.dc;
    const CMapper& mapper = *ctx.mapper;
    double start = FixedToDouble(span.startAngle);
    double end = FixedToDouble(span.endAngle);
    const bool down = span.direction == 2;
    if (down) {
        // Going down, the start is raised instead: 10 to 350 degrees in direction 2 becomes 370
        // down to 350.
        while (start < end)
            start += 360.0;
    } else {
        while (end < start)
            end += 360.0;
    }
    double step = FixedToDouble(ArcStepAngle(float(std::max(span.radiusX, span.radiusY))));
    if (!(step > 0))
        step = 1.0;
    // With the centred border the mapped end points are used as they are, so neighbours that share
    // a point meet on the same pixel; with other borders the radii may have moved and the ends are
    // computed from them.
    const bool centred = span.border == 1;
    std::vector<POINT> points;
    points.push_back(centred ? mapper.PointToView(span.startPoint)
                             : SpanPoint(span, start, span.radiusX, span.radiusY));
    for (double a = down ? start - step : start + step; down ? a > end : a < end; a += down ? -step : step)
        points.push_back(SpanPoint(span, a, span.radiusX, span.radiusY));
    points.push_back(centred ? mapper.PointToView(span.endPoint)
                             : SpanPoint(span, end, span.radiusX, span.radiusY));

    if (ctx.gdipPen && !ctx.outlineOnly) {
        std::vector<GpPointF> gp;
        gp.reserve(points.size());
        for (const POINT& p : points)
            gp.push_back(ToGp(dc, p));
        CDC::CairoScope scope(*dc);
        CGraphics g(scope.get());
        if (span.closed)
            g.DrawPolygon(*ctx.gdipPen, gp.data(), int(gp.size()));
        else
            g.DrawLines(*ctx.gdipPen, gp.data(), int(gp.size()));
        return;
    }
    MoveIfElsewhere(dc, points.front());
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        dc->LineTo(points[i]);
    if (points.size() > 1 && dc->GetCurrentPosition() != points.back())
        dc->LineTo(points.back());
}

// The cap is bounded by the chord from q to p and an arc back from p to q on a circle of half the
// pen's width round the end point. The figure is recorded as a path, so the position must be at q
// before recording begins.
void CDrawPrim::FillRoundCap(CDrawContext& ctx, const LongPoint& endPoint, POINT p, POINT q)
{
    CDC* dc = ctx.dc;
    const CMapper& mapper = *ctx.mapper;
    const Fixed r = mapper.PenWidthToFixed(ctx.pen.widthCode) / 2;
    const POINT tl = mapper.PointToView({WrapSub(endPoint.x, r), WrapSub(endPoint.y, r)});
    const POINT br = mapper.PointToView({WrapAdd(endPoint.x, r), WrapAdd(endPoint.y, r)});
    MoveIfElsewhere(dc, q);
    if (!dc->BeginPath())
        return;
    dc->LineTo(p);
    dc->ArcTo(tl.x, tl.y, br.x, br.y, p.x, p.y, q.x, q.y);
    dc->EndPath();
    CRgn region;
    if (PathRegion(dc, &region))
        ctx.FillRgnWithPen(region);
}

// Beziers

void CDrawPrim::StrokeBezier(CDrawContext& ctx, const POINT points[4])
{
    const LONG left = std::min({points[0].x, points[1].x, points[2].x, points[3].x});
    const LONG right = std::max({points[0].x, points[1].x, points[2].x, points[3].x});
    const LONG top = std::min({points[0].y, points[1].y, points[2].y, points[3].y});
    const LONG bottom = std::max({points[0].y, points[1].y, points[2].y, points[3].y});
    if (left == right && top == bottom) {
        StrokeSegment(ctx, points[0], points[0], false);
        return;
    }
    POINT from, to;
    // A straight curve goes out as one segment, so a thick pen needs no joints along it.
    if (IsStraightBezier(points, &from, &to)) {
        StrokeSegment(ctx, from, to, false);
        return;
    }
    const int pieces = BezierPieceCount(points);
    if (pieces == 0)
        return;
    FlattenBezier(ctx, points, pieces);
}

void CDrawPrim::FlattenBezier(CDrawContext& ctx, const POINT points[4], int pieces)
{
    std::vector<POINT> flat;
    FlattenBezierPoints(points, pieces, &flat);
    POINT previous = points[0];
    for (const POINT& p : flat) {
        // Calling StrokeSegment piece by piece from end to end lets the dash pattern and the
        // joints run on through the curve.
        StrokeSegment(ctx, previous, p, false);
        previous = p;
    }
}

// End marks

namespace {

struct MarkPaint {
    COLORREF color; // GDI: unresolved
    ARGB argb;      // GDI+: resolved, opaque
    bool colorPen;
};

MarkPaint MarkColors(const CDrawContext& ctx, const PenModel& pen)
{
    MarkPaint m{};
    m.colorPen = pen.kind == kAttrColor;
    m.color = m.colorPen ? COLORREF(pen.value) : 0;
    m.argb = ctx.ToArgb(m.color, 255);
    return m;
}

} // namespace

// Looks up the mark's table row for the kind and the pen width, then draws it at the ends that
// flags name. Both points are needed even for one end, as arrows and slashes are worked out from
// the line between them.
void CDrawPrim::DrawEndMarks(CDrawContext& ctx, const LongPoint& first, const LongPoint& second, int kind,
                             std::uint16_t flags, const PenModel& pen, bool tipAdjust, Fixed unused)
{
    (void)unused;
    if (ctx.pen.kind == kAttrNone)
        return;
    const CMapper& mapper = *ctx.mapper;
    const int pointPixels = std::max(1, mapper.PenWidthToView(1));
    const int penPixels = mapper.PenWidthToView(pen.widthCode);
    const int rowIndex = FindEndMarkRow(kind, pen.widthCode);
    const EndMarkRow& row = EndMarkTable[std::size_t(rowIndex)];
    const POINT d1 = mapper.PointToView(first);
    const POINT d2 = mapper.PointToView(second);
    for (const bool atFirst : {true, false}) {
        if (!(flags & (atFirst ? kMarkAtStart : kMarkAtEnd)))
            continue;
        const POINT at = atFirst ? d1 : d2;
        switch (row.shape) {
        case kMarkArrow:
        case kMarkLineArrow:
            DrawArrowMark(ctx, d1, d2, atFirst, rowIndex, flags, pen, tipAdjust, pointPixels, penPixels);
            break;
        case kMarkDot:
            DrawDotMark(ctx, at, rowIndex, pen, pointPixels);
            break;
        case kMarkSlash:
            DrawSlashMark(ctx, d1, d2, at, rowIndex, 0, pen, penPixels);
            break;
        case kMarkCross:
            // A cross is the slash drawn twice, the second time a quarter turn on.
            DrawSlashMark(ctx, d1, d2, at, rowIndex, 0, pen, penPixels);
            DrawSlashMark(ctx, d1, d2, at, rowIndex, 1, pen, penPixels);
            break;
        default:
            break;
        }
    }
}

void CDrawPrim::DrawArrowMark(CDrawContext& ctx, POINT first, POINT second, bool atFirst, int rowIndex,
                              std::uint16_t flags, const PenModel& pen, bool tipAdjust, int pointPixels,
                              int penPixels)
{
    CDC* dc = ctx.dc;
    const CMapper& mapper = *ctx.mapper;
    const EndMarkRow& row = EndMarkTable[std::size_t(rowIndex)];
    auto px = [&](int points) { return mapper.LengthToView(IntToFixed(points)); };
    const ArrowOutline o =
        ComputeArrowOutline(first, second, atFirst, (flags & kMarkReversed) != 0, tipAdjust, px(row.length),
                            px(row.halfWidth), px(row.notch), px(row.tipOffset), IntToFixed(penPixels) / 2);
    // Tip, one corner, notch and other corner in ring order, so that the polygon's sides follow
    // the arrow's outline.
    const POINT outline[4] = {o.tip, o.cornerB, o.notch, o.cornerA};
    const MarkPaint paint = MarkColors(ctx, pen);

    if (row.shape == kMarkLineArrow) {
        // Half the pen's width rounded up, and at least 1: 5 pixels give 3, and 0 gives 1.
        const int lineWidth = std::max(1, (penPixels + 1) / 2);
        const bool closed = row.style == kMarkLineClosed;
        if (ctx.forceGdiPlus) {
            CDC::CairoScope scope(*dc);
            CGraphics g(scope.get());
            const CGpPen gpPen(paint.argb, float(lineWidth));
            auto line = [&](POINT a, POINT b) {
                const GpPointF ga = ToGp(dc, a), gb = ToGp(dc, b);
                g.DrawLine(gpPen, ga.X, ga.Y, gb.X, gb.Y);
            };
            line(o.cornerB, o.tip);
            line(o.tip, o.cornerA);
            if (closed)
                line(o.cornerA, o.cornerB);
            return;
        }
        CPen linePen(PS_SOLID, lineWidth, paint.color);
        CGDIObject<CPen> select(dc, &linePen);
        dc->MoveTo(o.cornerB);
        dc->LineTo(o.tip);
        dc->LineTo(o.cornerA);
        if (closed)
            dc->LineTo(o.cornerB);
        return;
    }

    const bool solid = row.style == kMarkSolid;
    if (ctx.forceGdiPlus) {
        GpPointF gp[4];
        for (int i = 0; i < 4; ++i)
            gp[i] = ToGp(dc, outline[i]);
        CDC::CairoScope scope(*dc);
        CGraphics g(scope.get());
        const CGpSolidBrush brush(solid ? paint.argb : 0xFFFFFFFF);
        const CGpPen gpPen(paint.argb, float(pointPixels));
        g.FillPolygon(brush, gp, 4, FillMode::Alternate);
        g.DrawPolygon(gpPen, gp, 4);
        return;
    }
    CRgn region;
    if (!region.CreatePolygonRgn(outline, 4, ALTERNATE))
        return;
    CBrush colorBrush(paint.color);
    if (solid)
        dc->FillRgn(&region,
                    paint.colorPen ? &colorBrush : static_cast<CBrush*>(GetStockGdiObject(BLACK_BRUSH)));
    else
        dc->FillRgn(&region, static_cast<CBrush*>(GetStockGdiObject(WHITE_BRUSH)));
    // The frame comes after the fill, which would otherwise paint over it; it keeps the pen's
    // colour even when the inside is white.
    dc->FrameRgn(&region, &colorBrush, pointPixels, pointPixels);
}

void CDrawPrim::DrawDotMark(CDrawContext& ctx, POINT p, int rowIndex, const PenModel& pen, int pointPixels)
{
    CDC* dc = ctx.dc;
    const EndMarkRow& row = EndMarkTable[std::size_t(rowIndex)];
    const int r = ctx.mapper->LengthToView(IntToFixed(row.length));
    // The extra 1 makes the box symmetrical about the point's own pixel, as a RECT leaves out its
    // right and bottom sides: r = 3 covers p.x - 3 to p.x + 3, 7 pixels.
    const RECT box{p.x - r, p.y - r, p.x + 1 + r, p.y + 1 + r};
    const MarkPaint paint = MarkColors(ctx, pen);
    const bool solid = row.style == kMarkSolid;
    if (ctx.forceGdiPlus) {
        const POINT org = dc->GetViewportOrg();
        const float x = float(box.left + org.x), y = float(box.top + org.y);
        const float size = float(box.right - box.left);
        CDC::CairoScope scope(*dc);
        CGraphics g(scope.get());
        const CGpSolidBrush brush(solid ? (paint.colorPen ? paint.argb : 0xFF000000) : 0xFFFFFFFF);
        const CGpPen gpPen(paint.argb, float(pointPixels));
        g.FillEllipse(brush, x, y, size, size);
        g.DrawEllipse(gpPen, x, y, size, size);
        return;
    }
    CPen outlinePen(PS_SOLID, pointPixels, paint.color);
    CGDIObject<CPen> selectPen(dc, &outlinePen);
    // A solid dot of a colour pen takes the pen's brush, already selected by the caller.
    std::optional<CGDIStockObject> selectBrush;
    // The brush has to stay selected until Ellipse runs, so its scope lives in the optional
    // outside these branches rather than inside one of them.
    if (!solid)
        selectBrush.emplace(dc, WHITE_BRUSH);
    else if (!paint.colorPen)
        selectBrush.emplace(dc, BLACK_BRUSH);
    dc->Ellipse(box);
}

void CDrawPrim::DrawSlashMark(CDrawContext& ctx, POINT first, POINT second, POINT p, int rowIndex,
                              int quarterTurns, const PenModel& pen, int penPixels)
{
    CDC* dc = ctx.dc;
    const EndMarkRow& row = EndMarkTable[std::size_t(rowIndex)];
    const int s = ctx.mapper->LengthToView(IntToFixed(row.length));
    POINT ends[2];
    ComputeSlash(first, second, p, s, quarterTurns, ends);
    const MarkPaint paint = MarkColors(ctx, pen);
    if (ctx.forceGdiPlus) {
        // The ends are device points: this branch adds the viewport origin through ToGp, while the
        // GDI calls below apply it themselves.
        const GpPointF a = ToGp(dc, ends[0]), b = ToGp(dc, ends[1]);
        CDC::CairoScope scope(*dc);
        CGraphics g(scope.get());
        g.DrawLine(CGpPen(paint.argb, float(penPixels)), a.X, a.Y, b.X, b.Y);
        return;
    }
    CPen slashPen(PS_SOLID, penPixels, paint.color);
    CGDIObject<CPen> select(dc, &slashPen);
    dc->MoveTo(ends[0]);
    dc->LineTo(ends[1]);
}
