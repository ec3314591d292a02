// Segments of the drawing context: thin and thick lines, joints between thick segments, the
// border position of free ends, end marks, and arc segments.

#include "geometry/EndMarks.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "shapes/attributes/PenBorder.h"

namespace {

// The border position (style bits 4-5) for one call.
class BorderScope {
public:
    BorderScope(PenModel& pen, int border) : m_pen(pen), m_saved(pen.style)
    {
        // The saved byte was taken before this line, so the destructor brings back the old border.
        // Two bits are replaced and the rest of the style is kept: border 2 becomes 0x20.
        pen.style = BYTE((pen.style & ~kPenBorderMask) | ((border & 3) << 4));
    }
    ~BorderScope() { m_pen.style = m_saved; }
    BorderScope(const BorderScope&) = delete;
    BorderScope& operator=(const BorderScope&) = delete;

private:
    PenModel& m_pen;
    BYTE m_saved;
};

std::uint16_t ResolveMark(std::uint16_t mark, int penMark)
{
    return (mark & kPenMark) ? std::uint16_t(penMark & 0x0F) : mark;
}

} // namespace

void CDrawContext::MoveTo(const LongPoint& p)
{
    // A joint fills the corner where two wide segments meet; a move elsewhere parts them.
    if (p != currentPoint)
        jointPending = false;
    const POINT d = mapper->PointToView(p);
    // Inside an open path a move starts a new figure, so the device is moved when it stands at
    // another pixel and otherwise left alone.
    if (dc->GetCurrentPosition() != d)
        dc->MoveTo(d);
    currentPoint = p;
}

// StrokeTo draws with the pen and brush that are selected here; callers that use StrokeTo directly
// must select them first.
void CDrawContext::LineTo(const LongPoint& p, std::uint16_t startMark, std::uint16_t endMark,
                          std::uint16_t flags)
{
    CGDIObject<CPen> selectPen(dc, &gdiPen);
    CGDIObject<CBrush> selectBrush(dc, &penBrush);
    StrokeTo(p, ResolveMark(startMark, pen.endMarks), ResolveMark(endMark, pen.endMarks >> 4), flags);
}

void CDrawContext::DrawLine(const LongPoint& a, const LongPoint& b, std::uint16_t startMark,
                            std::uint16_t endMark, std::uint16_t flags)
{
    // A blade pen reaches half a width beyond its ends where the flags allow: square caps.
    const int border = pen.IsRoundPen() ? BorderOf(pen) : (BorderOf(pen) + 1) & 3;
    // For a blade pen the step turns border 0 into 1, 1 into 2 and 2 into 3; the scope undoes it
    // on return.
    BorderScope scope(pen, border);
    MoveTo(a);
    LineTo(b, startMark, endMark, flags);
}

void CDrawContext::OutlineTo(const LongPoint& p)
{
    if (outlineOnly) {
        LineTo(p, 0, 0, 0);
        return;
    }
    jointPending = false;
    {
        // With border 2 and both flags, blade segments run past their ends and overlap at the
        // corners, so no joint is filled between them; that is why jointPending is cleared before
        // and after.
        BorderScope scope(pen, pen.IsRoundPen() ? 1 : 2);
        LineTo(p, 0, 0, kExtendStart | kExtendEnd);
    }
    jointPending = false;
}

void CDrawContext::StrokeTo(const LongPoint& p, std::uint16_t startMark, std::uint16_t endMark,
                            std::uint16_t flags)
{
    const bool dashed = IsPenDashedAndShown();
    // The trimming and extending below change a and b; a0 and b0 keep the true ends, where the
    // marks are drawn.
    LongPoint a = currentPoint, b = p;
    const LongPoint a0 = a, b0 = b;
    if (startMark != 0 || endMark != 0)
        CDrawPrim::AdjustLineForEndMarks(*mapper, a0, b0, startMark, endMark, kMarkBothEnds,
                                         pen.widthCode & 0x1F, &a, &b);
    const int border = BorderOf(pen);
    if (border != 1 && flags != 0) {
        const LongPoint ia = a, ib = b;
        ExtendLineForBorder(*mapper, border, pen.widthCode, startMark, endMark, flags, ia, ib, &a, &b);
    }
    if (dashed)
        prim.StrokeSegment(*this, mapper->PointToView(a), mapper->PointToView(b), false);
    else
        StrokeSolidSegment(a, b);
    if (!grayMode && (startMark != 0 || endMark != 0)) {
        if (startMark != 0)
            prim.DrawEndMarks(*this, a0, b0, startMark, kMarkAtStart, pen, false, 0xC0000);
        if (endMark != 0)
            prim.DrawEndMarks(*this, a0, b0, endMark, kMarkAtEnd, pen, false, 0xC0000);
        dc->MoveTo(mapper->PointToView(p));
    }
    // Set again, as StrokeSolidSegment leaves it at the trimmed or extended end and the next
    // segment must start at the point asked for.
    currentPoint = p;
}

void CDrawContext::StrokeSolidSegment(const LongPoint& a, const LongPoint& b)
{
    const int w = mapper->PenWidthToView(pen.widthCode);
    const bool gradient = IsGradientPen();
    // A 1-pixel colour pen goes through LineTo, while a 3-pixel one is filled as a region. An open
    // path or an outline call needs real lines, so there a pen takes the region just when it is a
    // gradient.
    const bool asRegion = gradient || (!pathOpen && !outlineOnly &&
                                       (w != 1 || pen.kind == kAttrFillIndex || pen.kind == kAttrBitmap));
    if (!asRegion) {
        const POINT da = mapper->PointToView(a);
        const POINT db = mapper->PointToView(b);
        if (!gdipPen || outlineOnly) {
            if (dc->GetCurrentPosition() != da)
                dc->MoveTo(da);
            dc->LineTo(db);
        } else {
            // The Cairo drawing takes surface coordinates, so the viewport origin is added by
            // hand.
            const POINT org = dc->GetViewportOrg();
            CDC::CairoScope scope(*dc);
            CGraphics g(scope.get());
            g.DrawLine(*gdipPen, float(da.x + org.x), float(da.y + org.y), float(db.x + org.x),
                       float(db.y + org.y));
        }
        currentPoint = b;
        return;
    }

    CRgn region;
    bool made = false;
    LongPoint doc[4];
    POINT dev[4];
    if (BandCorners(*mapper, a, b, mapper->PenWidthToFixed(pen.widthCode), doc, dev)) {
        if (pen.IsRoundPen()) {
            made = MakeRoundSegmentRegion(*this, a, b, doc, dev, &region);
        } else {
            // Must run before the new end edge is stored: it fills the gap between the previous
            // segment's end edge, still in jointQuad, and this one's start edge.
            FillJoint(a, dev);
            if (!outlineOnly) {
                jointQuad[0] = dev[2];
                jointQuad[1] = dev[3];
                jointPending = true;
            }
            made = MakeQuadRegion(dev, &region);
        }
    }
    if (made && pen.kind != kAttrNone) {
        if (dc->IsVectorTarget() || pen.kind == kAttrColor)
            FillRgnSolid(region, penBrush, pen.opacity);
        else
            FillRgnPattern(region, penBitmap, penGradientIndex, pen.opacity);
    }
    currentPoint = b;
}

// With a joint pending, the stored end edge and the given start edge form the quad to fill; null
// corners take the edge the chain began with, which closes a figure. With none pending, the
// corners begin a new chain and are kept for that.
void CDrawContext::FillJoint(const LongPoint& start, const POINT* corners)
{
    (void)start;
    if (outlineOnly)
        return;
    if (jointPending) {
        jointPending = false;
        const POINT* next = corners ? corners : firstCorners;
        jointQuad[2] = next[0];
        jointQuad[3] = next[1];
        CRgn region;
        if (region.CreatePolygonRgn(jointQuad, 4, ALTERNATE))
            FillRgnWithPen(region);
    } else if (corners) {
        firstCorners[0] = corners[0];
        firstCorners[1] = corners[1];
    }
}

void CDrawContext::StoreJointCorners(const LongPoint& end, const POINT corners[2])
{
    (void)end;
    if (outlineOnly)
        return;
    jointQuad[0] = corners[0];
    jointQuad[1] = corners[1];
    jointPending = true;
}

void CDrawContext::DrawArcSegment(const LongPoint& centre, const LongPoint& radii, const LongPoint& start,
                                  const LongPoint& end, int direction, Fixed rotation,
                                  std::uint16_t startMark, std::uint16_t endMark, bool adjustForBorder,
                                  std::uint16_t flags)
{
    // Flags of 0 ask for the curve and its marks, other values for the marks alone.
    if (flags == 0) {
        const bool ownPath = PathRuleHolds();
        if (ownPath && BeginPath()) {
            prim.StrokeArc(*this, centre, radii.x, radii.y, start, end, rotation, 1, direction,
                           adjustForBorder);
            pathOpen = false;
            dc->EndPath();
            CGDIObject<CPen> selectPen(dc, &gdiPen);
            dc->StrokePath();
        } else {
            prim.StrokeArc(*this, centre, radii.x, radii.y, start, end, rotation, 1, direction,
                           adjustForBorder);
        }
    }
    if (grayMode) {
        currentPoint = end;
        return;
    }
    startMark = ResolveMark(startMark, pen.endMarks);
    endMark = ResolveMark(endMark, pen.endMarks >> 4);
    // Marks sit at the arc's own points only: the tangent point never gets one.
    const std::uint16_t markFlags = std::uint16_t((flags & ~kMarkBothEnds) | kMarkAtStart);
    if (startMark != 0) {
        // A quarter turn of the radius gives a point along the tangent. For direction 2 with the
        // centre at (0, 0) and the start at (0, -10), d is (0, 10) and t is (10, -10).
        const LongPoint d = direction == 2 ? centre - start : start - centre;
        const LongPoint t{WrapAdd(start.x, d.y), WrapSub(start.y, d.x)};
        prim.DrawEndMarks(*this, start, t, startMark, markFlags, pen, false, 0xC0000);
    }
    if (endMark != 0) {
        // The opposite sign puts the tangent point behind the end: for direction 2 with the end at
        // (10, 0), d is (10, 0) and t is (10, -10), on the side the arc comes from.
        const LongPoint d = direction != 2 ? centre - end : end - centre;
        const LongPoint t{WrapAdd(end.x, d.y), WrapSub(end.y, d.x)};
        prim.DrawEndMarks(*this, end, t, endMark, markFlags, pen, false, 0xC0000);
    }
    currentPoint = end;
}
