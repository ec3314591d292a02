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
    TextClipScope(CDC& dc, const CRgn* textRegion) : m_dc(dc)
    {
        if (textRegion == nullptr || !textRegion->IsCreated())
            return;
        m_active = true;
        m_hadClip = dc.GetClipRgn(&m_saved) != 0;
        CRgn clip;
        if (m_hadClip)
            clip.CopyRgn(&m_saved);
        else
            clip.CreateRectRgn(0, 0, dc.Width(), dc.Height());
        CRgn text;
        text.CopyRgn(textRegion);
        text.OffsetRgn(dc.GetViewportOrg());
        clip.CombineRgn(&clip, &text, RGN_DIFF);
        dc.SelectClipRgn(&clip);
    }
    ~TextClipScope()
    {
        if (m_active)
            m_dc.SelectClipRgn(m_hadClip ? &m_saved : nullptr);
    }
    TextClipScope(const TextClipScope&) = delete;
    TextClipScope& operator=(const TextClipScope&) = delete;

private:
    CDC& m_dc;
    CRgn m_saved;
    bool m_active = false;
    bool m_hadClip = false;
};

// A tolerance line's share of the height when the standard spaces the lines.
Fixed SpacedHeight(Fixed h, const DimStandard* standard)
{
    if (standard == nullptr)
        return h;
    return h + ((MulDiv(h, standard->toleranceSpaceScale, 100) - h) >> 1);
}

// Steps 3 to 6 shared by linear and radial dimensions: the dimension line (inside) or the two
// outside lines, then the leader and the shoulder.
void DrawDimLineAndLeader(CDrawContext& dc, const DimData& data, std::uint16_t startMark,
                          std::uint16_t endMark)
{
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
        const Fixed length =
            data.standard != nullptr ? dc.GetMapper()->ValueToFixed(data.standard->outsideLineLength) : 0;
        const Fixed angle = VectorAngle(p2 - p1);
        if (startMark != 0) {
            dc.StrokeTo(RotatePoint({WrapSub(p1.x, length), p1.y}, angle, p1), startMark, 0, 0);
            dc.ResetJoin();
        }
        dc.MoveTo(p2);
        if (p2 == p3 && endMark != 0) {
            dc.StrokeTo(RotatePoint({WrapAdd(p2.x, length), p2.y}, angle, p2), endMark, 0, 0);
            dc.ResetJoin();
        }
    }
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
    jointPending = false;
    if (WitnessLinesShown(data)) {
        DrawWitnessLine(*this, data.witness1Start, data.witness1End);
        DrawWitnessLine(*this, data.witness2Start, data.witness2End);
    }
    DrawDimLineAndLeader(*this, data, startMark, endMark);
    pen.style = BYTE((pen.style & ~kPenStyleMask) | (savedStyle & kPenStyleMask));
}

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
    const Fixed r = VectorLength(data.lineStart - data.vertex);
    const LongPoint radii{r, r};
    const bool inside = data.format == nullptr || data.format->arrowsInside;
    // Outside, no arc joins the ends and the marks turn the other way.
    DrawArcSegment(data.vertex, radii, data.lineStart, data.lineEnd, data.direction, 0, startMark, endMark, false,
                   inside ? 0 : 0x40);
    if (data.lineEnd != data.leaderPoint)
        DrawArcSegment(data.vertex, radii, data.lineEnd, data.leaderPoint, data.direction, 0, 0, 0, false, 0);
}

void CDrawContext::DrawDimText(const std::string& value, const std::string& tolerance1,
                               const std::string& tolerance2, const LongPoint box[4], const TextParams& params)
{
    if (grayMode) {
        MoveTo(box[3]);
        for (int i = 0; i < 4; ++i)
            LineTo(box[i]);
        return;
    }
    const Fixed angle = VectorAngle(box[1] - box[0]);
    CGDIBackMode backMode(dc, TRANSPARENT);
    CGDITextColor colour(dc, textColor);
    const Fixed gap = dimStandard != nullptr ? mapper->ValueToFixed(dimStandard->dimensionTextGap) : IntToFixed(3);
    const Fixed three = IntToFixed(3);
    auto textOut = [&](const LongPoint& base, const LongPoint& offset, UINT align, const std::string& text) {
        CGDITextAlign alignment(dc, align);
        const POINT at = mapper->PointToView(base + RotateVector(offset, angle));
        dc->TextOut(at.x, at.y, text);
    };

    if (!value.empty()) {
        SetFont(params.font, angle, false);
        const LongPoint size = GetTextSize(value);
        textOut(HalfwayPoint(box[0], box[3]), {gap, -(size.y >> 1)}, TA_LEFT | TA_TOP, value);
    }
    if (!tolerance1.empty()) {
        SetFont(params.font, angle, true);
        const LongPoint size1 = GetTextSize(tolerance1);
        if (tolerance2.empty())
            textOut(HalfwayPoint(box[1], box[2]), {-gap, -(size1.y >> 1)}, TA_RIGHT | TA_TOP, tolerance1);
        else if (value.empty())
            textOut(HalfwayPoint(box[0], box[1]), {size1.x >> 1, three}, TA_RIGHT | TA_TOP, tolerance1);
        else
            textOut(HalfwayPoint(box[1], box[2]), {-gap, -SpacedHeight(size1.y, dimStandard)}, TA_RIGHT | TA_TOP,
                    tolerance1);
        if (!tolerance2.empty()) {
            const LongPoint size2 = GetTextSize(tolerance2);
            if (value.empty())
                textOut(HalfwayPoint(box[2], box[3]), {size2.x >> 1, -three}, TA_RIGHT | TA_BOTTOM, tolerance2);
            else
                textOut(HalfwayPoint(box[1], box[2]), {-gap, SpacedHeight(size2.y, dimStandard)}, TA_RIGHT | TA_BOTTOM,
                        tolerance2);
        }
    }
    RestoreFont();
}
