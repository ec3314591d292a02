// Dimensions of the drawing context: witness lines, the dimension line or arc with its marks
// inside or outside, the leader and shoulder, and the value text with its tolerance lines.

#include "dimensions/units/DimData.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Angle.h"
#include "geometry/GDI.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"

namespace {

// Leaves the text region out of the device context's clip for the life of the scope, so that
// no line crosses the text; the clip the context had comes back afterwards.
class TextClipScope {
public:
    // A null or uncreated region leaves m_active false, so the clip stays untouched and the
    // destructor restores nothing.
    TextClipScope(CDC& dc, const CRgn* textRegion) : m_dc(dc)
    {
        if (textRegion == nullptr || !textRegion->IsCreated())
            return;
        m_active = true;
        m_hadClip = dc.GetClipRgn(&m_saved) != 0;
        // The difference needs a region to start from: the current clip if there is one, otherwise
        // the whole surface of the context.
        CRgn clip;
        if (m_hadClip)
            clip.CopyRgn(&m_saved);
        else
            clip.CreateRectRgn(0, 0, dc.Width(), dc.Height());
        // OffsetRgn changes a region in place, so the caller's region is copied before it is
        // shifted by the viewport origin.
        CRgn text;
        text.CopyRgn(textRegion);
        text.OffsetRgn(dc.GetViewportOrg());
        clip.CombineRgn(&clip, &text, RGN_DIFF);
        dc.SelectClipRgn(&clip);
    }
    // With no earlier clip, null is selected, which removes clipping instead of leaving the
    // surface-sized region behind.
    ~TextClipScope()
    {
        if (m_active)
            m_dc.SelectClipRgn(m_hadClip ? &m_saved : nullptr);
    }
    // A copy would put the saved clip back a second time, at the end of its own life.
    TextClipScope(const TextClipScope&) = delete;
    TextClipScope& operator=(const TextClipScope&) = delete;

private:
    CDC& m_dc;
    CRgn m_saved;
    bool m_active = false;
    bool m_hadClip = false;
};

// Steps 3 to 6 shared by linear and radial dimensions: the dimension line (inside) or the two
// outside lines, then the leader and the shoulder.
void DrawDimLineAndLeader(CDrawContext& dc, const DimData& data, std::uint16_t startMark,
                          std::uint16_t endMark)
{
    // Data without a format is drawn as if the arrows were inside.
    const bool inside = data.format == nullptr || data.format->arrowsInside;
    const LongPoint& p1 = data.lineStart;
    const LongPoint& p2 = data.lineEnd;
    const LongPoint& p3 = data.leaderPoint;
    const LongPoint& p4 = data.shoulderPoint;
    dc.MoveTo(p1);
    if (inside) {
        dc.StrokeTo(p2, startMark, endMark, 0);
        dc.ResetJoin();
    } else {
        // Without a standard the length is zero, so each outside line ends at the point where it
        // starts.
        const Fixed length =
            data.standard != nullptr ? dc.GetMapper()->ValueToFixed(data.standard->outsideLineLength) : 0;
        // Each outside line is laid out horizontally and then turned about its own end point, so
        // it points away from the other end. With p1 at (10, 0), p2 at (30, 0) and length 5, the
        // lines run from 10 to 5 and from 30 to 35.
        const Fixed angle = VectorAngle(p2 - p1);
        if (startMark != 0) {
            dc.StrokeTo(RotatePoint({WrapSub(p1.x, length), p1.y}, angle, p1), startMark, 0, 0);
            dc.ResetJoin();
        }
        dc.MoveTo(p2);
        // The end mark needs a line to sit on. When a leader leaves p2, the leader carries the
        // mark, so this line is drawn only when p2 and p3 coincide.
        if (p2 == p3 && endMark != 0) {
            dc.StrokeTo(RotatePoint({WrapAdd(p2.x, length), p2.y}, angle, p2), endMark, 0, 0);
            dc.ResetJoin();
        }
    }
    // Inside, the dimension line already bears the end mark, so the leader gets none. The shoulder
    // is reached only through the leader: if p2 equals p3, p4 is not looked at.
    if (p2 != p3) {
        dc.StrokeTo(p3, inside ? 0 : endMark, 0, 0);
        if (p3 != p4)
            dc.StrokeTo(p4, 0, 0, 0);
    }
}

void DrawWitnessLine(CDrawContext& dc, const LongPoint& from, const LongPoint& to)
{
    if (from == to)
        return;
    dc.MoveTo(from);
    dc.StrokeTo(to, 0, 0, 0);
    dc.ResetJoin();
}

// A missing format counts as showing the witness lines.
bool WitnessLinesShown(const DimData& data)
{
    return data.format == nullptr || data.format->witnessLines;
}

} // namespace

void CDrawContext::DrawLineDim(const LineDimData& data, std::uint16_t startMark, std::uint16_t endMark,
                               const CRgn* textRegion)
{
    CGDIObject<CPen> selectPen(dc, &gdiPen);
    CGDIObject<CBrush> selectBrush(dc, &penBrush);
    TextClipScope clip(*dc, textRegion);
    // Flat ends for the whole dimension; the pen's own style comes back afterwards.
    const BYTE savedStyle = pen.style;
    pen.SetBladePen();
    // A joint left pending by earlier drawing must not attach to the first line of this dimension.
    jointPending = false;
    if (WitnessLinesShown(data)) {
        DrawWitnessLine(*this, data.witness1Start, data.witness1End);
        DrawWitnessLine(*this, data.witness2Start, data.witness2End);
    }
    DrawDimLineAndLeader(*this, data, startMark, endMark);
    // Only the bits under kPenStyleMask go back to their saved value; the other style bits keep
    // what they hold now.
    pen.style = BYTE((pen.style & ~kPenStyleMask) | (savedStyle & kPenStyleMask));
}

// Takes just the shared line and leader steps: no witness lines are drawn and the pen style is
// left as it is.
void CDrawContext::DrawRadialDim(const DimData& data, std::uint16_t startMark, std::uint16_t endMark,
                                 const CRgn* textRegion)
{
    CGDIObject<CPen> selectPen(dc, &gdiPen);
    CGDIObject<CBrush> selectBrush(dc, &penBrush);
    TextClipScope clip(*dc, textRegion);
    DrawDimLineAndLeader(*this, data, startMark, endMark);
}

void CDrawContext::DrawAngularDim(const AngularDimData& data, std::uint16_t startMark, std::uint16_t endMark,
                                  const CRgn* textRegion)
{
    CGDIObject<CPen> selectPen(dc, &gdiPen);
    CGDIObject<CBrush> selectBrush(dc, &penBrush);
    TextClipScope clip(*dc, textRegion);
    jointPending = false;
    if (WitnessLinesShown(data)) {
        DrawWitnessLine(*this, data.witness1Start, data.witness1End);
        DrawWitnessLine(*this, data.witness2Start, data.witness2End);
    }
    // The radius comes from lineStart alone and serves both arcs, so lineEnd and leaderPoint are
    // expected at the same distance from the vertex.
    const Fixed r = VectorLength(data.lineStart - data.vertex);
    const LongPoint radii{r, r};
    const bool inside = data.format == nullptr || data.format->arrowsInside;
    // Outside, no arc joins the ends and the marks turn the other way.
    DrawArcSegment(data.vertex, radii, data.lineStart, data.lineEnd, data.direction, 0, startMark, endMark, false,
                   inside ? 0 : 0x40);
    // The leader continues along the same circle as an arc without marks; shoulderPoint is not
    // used here.
    if (data.lineEnd != data.leaderPoint)
        DrawArcSegment(data.vertex, radii, data.lineEnd, data.leaderPoint, data.direction, 0, 0, 0, false, 0);
}

Fixed CDrawContext::DimTextGap() const
{
    return dimStandard != nullptr ? mapper->ValueToFixed(dimStandard->dimensionTextGap) : IntToFixed(2);
}

// Adds half of the extra spacing to the text height. A height of 1000 at scale 120 gives 1000 +
// (1200 - 1000) / 2 = 1100; scale 100 leaves it unchanged, and a smaller scale reduces it.
Fixed CDrawContext::ToleranceLineHeight(Fixed height) const
{
    if (dimStandard == nullptr)
        return height;
    return WrapAdd(height, WrapSub(MulDiv(height, dimStandard->toleranceSpaceScale, 100), height) >> 1);
}

// The direction from box[0] to box[1] sets the text angle. Empty strings yield no line, and
// tolerance2 is considered only when tolerance1 has text. The lines point to the caller's strings,
// which must outlive the result.
std::vector<CDrawContext::DimTextLine> CDrawContext::DimTextLines(const std::string& value,
                                                                 const std::string& tolerance1,
                                                                 const std::string& tolerance2,
                                                                 const LongPoint box[4], const LOGFONTA& font)
{
    const Fixed angle = VectorAngle(box[1] - box[0]);
    const Fixed gap = DimTextGap();
    const Fixed three = IntToFixed(3);
    std::vector<DimTextLine> lines;
    auto add = [&](const std::string& text, bool tolerance, const LongPoint& base, const LongPoint& offset,
                   UINT align) {
        DimTextLine line;
        line.text = &text;
        line.tolerance = tolerance;
        // Offsets are given for unrotated text and turned here, so the placements below need not
        // consider the angle.
        line.at = base + RotateVector(offset, angle);
        line.align = align;
        line.angle = angle;
        SetFont(font, angle, tolerance);
        TEXTMETRICA metrics{};
        GetTextMetrics(&metrics);
        line.width = GetTextSize(text).x;
        RestoreFont();
        // The baseline is the font's ascent below a top-aligned point, its descent above a
        // bottom-aligned one; a right-aligned line starts its width before its point. A length
        // the mapper could not convert comes back as the lowest value: negated, it wraps.
        const Fixed down = (align & TA_BOTTOM) != 0 ? WrapNeg(mapper->LengthToDoc(metrics.tmDescent))
                                                    : mapper->LengthToDoc(metrics.tmAscent);
        // Unrotated, a right- and top-aligned line of width 40 and ascent 8 starts 40 left of and
        // 8 below its point. The bit tests suit only the left, right, top and bottom alignments
        // used here: TA_CENTER contains the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit.
        line.start = line.at + RotateVector({(align & TA_RIGHT) != 0 ? WrapNeg(line.width) : 0, down}, angle);
        lines.push_back(line);
    };
    auto sizeOf = [&](const std::string& text, bool tolerance) {
        SetFont(font, angle, tolerance);
        const LongPoint size = GetTextSize(text);
        RestoreFont();
        return size;
    };

    // Starting half its height above the middle of the edge between corners 0 and 3 centres the
    // value on it.
    if (!value.empty())
        add(value, false, HalfwayPoint(box[0], box[3]), {gap, WrapNeg(sizeOf(value, false).y >> 1)},
            TA_LEFT | TA_TOP);
    if (!tolerance1.empty()) {
        const LongPoint size1 = sizeOf(tolerance1, true);
        // A lone tolerance is centred on the opposite edge. Two without a value are centred across
        // the box, three units in from its top and bottom edges: a right-aligned text 40 wide is
        // anchored 20 past the middle.
        if (tolerance2.empty())
            add(tolerance1, true, HalfwayPoint(box[1], box[2]), {-gap, WrapNeg(size1.y >> 1)},
                TA_RIGHT | TA_TOP);
        else if (value.empty())
            add(tolerance1, true, HalfwayPoint(box[0], box[1]), {size1.x >> 1, three}, TA_RIGHT | TA_TOP);
        else
            add(tolerance1, true, HalfwayPoint(box[1], box[2]), {-gap, WrapNeg(ToleranceLineHeight(size1.y))},
                TA_RIGHT | TA_TOP);
        if (!tolerance2.empty()) {
            const LongPoint size2 = sizeOf(tolerance2, true);
            // Beside a value the two tolerances are stacked about the middle of the edge. With
            // height 1000 and a spaced height of 1100, each stays 100 clear of the middle.
            if (value.empty())
                add(tolerance2, true, HalfwayPoint(box[2], box[3]), {size2.x >> 1, -three}, TA_RIGHT | TA_BOTTOM);
            else
                add(tolerance2, true, HalfwayPoint(box[1], box[2]), {-gap, ToleranceLineHeight(size2.y)},
                    TA_RIGHT | TA_BOTTOM);
        }
    }
    return lines;
}

void CDrawContext::DrawDimText(const std::string& value, const std::string& tolerance1,
                               const std::string& tolerance2, const LongPoint box[4], const TextParams& params)
{
    // Gray mode draws only the box outline; starting at corner 3 closes it with four lines.
    if (grayMode) {
        MoveTo(box[3]);
        for (int i = 0; i < 4; ++i)
            LineTo(box[i]);
        return;
    }
    CGDIBackMode backMode(dc, TRANSPARENT);
    CGDITextColor colour(dc, textColor);
    for (const DimTextLine& line : DimTextLines(value, tolerance1, tolerance2, box, params.font)) {
        // The font is set with the same arguments as when the line was measured, so the measured
        // sizes fit what is drawn.
        SetFont(params.font, line.angle, line.tolerance);
        {
            CGDITextAlign alignment(dc, line.align);
            const POINT at = mapper->PointToView(line.at);
            dc->TextOut(at.x, at.y, *line.text);
        }
        RestoreFont();
    }
}
