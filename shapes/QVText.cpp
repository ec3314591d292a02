/*
 * Lays out, draws, drags and writes styled text in a box of four corners that may be turned. An
 * anchored text is not wrapped and its box is fitted to its lines; a framed text wraps at its
 * frame's width and may overflow it. Drawing, line origins and DXF output take their lines from
 * GetLayout, and GetPlacedBox then shifts the box for vertical alignment. Mouse tracking works on
 * corners held in a context until TrackComplete carries them into the shape. Both binary writers
 * collect the style runs first, then fill, swap and write the record, and end with a shared body.
 */
#include "shapes/QVText.h"

#include "geometry/Angle.h"
#include "geometry/DocZoom.h"
#include "geometry/MapCoordinate.h"
#include "geometry/Mapper.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/DrawDocument.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/FontEngine.h"
#include "platform/ByteOrder.h"
#include "platform/ClampToInt16.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"
#include "platform/files/Archive.h"
#include "platform/text/CodePage.h"
#include "shapes/QVRectangle.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"
#include "shapes/records/DxfKeyword.h"
#include "shapes/records/DxfText.h"
#include "shapes/records/DxfTextLine.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Four corner slots of 10 bytes, a short and a point each, start at offset 60: 60 + 4 * 10 = 100.
constexpr std::size_t kQvdTextLength = 100;
constexpr std::int16_t kQvdTextType = 40;
constexpr std::uint16_t kQvdCentred = 0x0400;
constexpr std::uint16_t kQvdBottom = 0x0800;
// Here the corner slots start at offset 64, so the record ends at 64 + 4 * 10 = 104.
constexpr std::size_t kZ55TextLength = 104;
constexpr std::int16_t kZ55TextType = 40;
constexpr std::uint16_t kZ55Centred = 0x0400;
constexpr std::uint16_t kZ55Bottom = 0x0800;

// The corners of the upright box from the top-left corner over w and h, turned about that corner.
void BoxFrom(const LongPoint& origin, Fixed w, Fixed h, Fixed rotation, LongPoint out[4])
{
    // FitBox passes framePoints[0] as origin and framePoints as out, so origin can be the same
    // memory as out[0]. All corners are therefore computed here before the first write, and that
    // write turns the pivot about itself, which leaves it in place for the other three.
    const LongPoint own[4] = {origin, {WrapAdd(origin.x, w), origin.y}, {WrapAdd(origin.x, w), WrapAdd(origin.y, h)},
                              {origin.x, WrapAdd(origin.y, h)}};
    for (int i = 0; i < 4; ++i)
        out[i] = RotatePoint(own[i], rotation, origin);
}

// The corners of the box from a to b in corner order, whichever way round they are given.
void NormalBox(const LongPoint& a, const LongPoint& b, LongPoint out[4])
{
    // The sides of r are parallel to the axes, so callers with a turned box first rotate its
    // corners back by the shape's rotation.
    LongRect r;
    r.SetPoints(a, b);
    for (int i = 0; i < 4; ++i)
        out[i] = r.GetCorner(i);
}

COLORREF ResolvedColour(COLORREF colour, const CPalette* palette)
{
    // A plain colour keeps only its 24 RGB bits. A palette reference needs the palette to mean
    // anything, and without one it becomes black.
    if (!(colour & kPaletteRef))
        return colour & 0x00FFFFFF;
    return palette != nullptr ? ResolvePaletteColor(palette, colour) : RGB(0, 0, 0);
}

// A style run of a text as the binary formats write it.
struct TextRun {
    // Byte offset in the text at which the run starts.
    int first;
    CStyledTextStyle style;
};

// The runs of a non-empty text; the character sets of the first 400 become the context's
// extra bytes for the references block. The byte and run counts must fit their 16-bit
// fields: a text that does not is refused before anything of its record is written.
std::vector<TextRun> CollectTextRuns(const CStyledText& text, CRecordContext& context)
{
    // The loop has no step of its own: GetRun moves pos on to the next run. That is why the start
    // is stored in r before the call.
    const int count = text.GetLength();
    std::vector<TextRun> runs;
    context.ClearExtraBytes();
    for (int pos = text.GetStartPos(); pos != -1 && pos < count;) {
        TextRun r{pos, {}};
        std::string bytes;
        bool endOfLine = false;
        text.GetRun(pos, bytes, r.style, endOfLine);
        context.AddExtraByte(r.style.font.lfCharSet);
        runs.push_back(r);
    }
    // 32767 bytes still pass, 32768 throw. Both writers call this before they create their record,
    // so a throw leaves no half-written one behind.
    if (count > std::numeric_limits<std::int16_t>::max())
        throw CQvdLimitException("A text of " + std::to_string(count) +
                                 " bytes is too long for its record; the drawing was not saved.");
    if (runs.size() > std::size_t(std::numeric_limits<std::int16_t>::max()))
        throw CQvdLimitException("A text of " + std::to_string(runs.size()) +
                                 " style runs has too many for its record; the drawing was not saved.");
    return runs;
}

// What follows a text's record and its trailing blocks, big-endian: the destination and view
// rectangles (equal; zero for a rotated text), the byte count and the length of the style
// block, the bytes (line feeds as carriage returns), the run count and the 20-byte runs.
void WriteTextBody(CRecordContext& context, const CStyledText& text, const std::vector<TextRun>& runs,
                   const LongPoint framePoints[4], Fixed rotation)
{
    std::vector<std::uint8_t> out;
    // Order is top, left, bottom, right, taken from corners 0 and 2. Those two span the box only
    // while it is upright.
    std::int16_t rect[4] = {0, 0, 0, 0};
    if (rotation == 0) {
        const DocZoom& zoom = context.GetDocZoom();
        rect[0] = ClampToInt16(FixedToZoomedPixels(zoom, framePoints[0].y));
        rect[1] = ClampToInt16(FixedToZoomedPixels(zoom, framePoints[0].x));
        rect[2] = ClampToInt16(FixedToZoomedPixels(zoom, framePoints[2].y));
        rect[3] = ClampToInt16(FixedToZoomedPixels(zoom, framePoints[2].x));
    }
    // The same four shorts go out twice, once for each rectangle, 16 bytes in all.
    for (int k = 0; k < 2; ++k)
        for (std::int16_t v : rect)
            AppendBig16(out, v);
    AppendBig16(out, text.GetLength());
    // The 2 counts the run count that heads the style block: three runs give 20 * 3 + 2 = 62. Any
    // change to the fields written for a run must keep their sum at 20 bytes, or this length is
    // wrong.
    AppendBig32(out, std::uint32_t(20 * runs.size() + 2));
    // One byte is written for each byte read, so the run offsets stay valid after the line feeds
    // are replaced.
    for (char c : text.GetBytes())
        out.push_back(c == '\n' ? 13 : std::uint8_t(c));
    AppendBig16(out, std::uint32_t(runs.size()));
    const CPalette* palette = context.GetPalette();
    for (const TextRun& r : runs) {
        std::int16_t fontNumber = 0, size = 0;
        std::uint8_t face = 0;
        context.PutTextParams(r.style.font, &fontNumber, &size, &face);
        AppendBig32(out, r.first);
        // A font height may be negative, and only its size is written. Widening to 64 bits first
        // keeps abs defined for the lowest 32-bit value.
        AppendBig16(out, std::uint32_t(std::abs(std::int64_t(r.style.font.lfHeight))));
        AppendBig16(out, size);
        AppendBig16(out, fontNumber);
        out.push_back(face);
        out.push_back(0);
        AppendBig16(out, size);
        const COLORREF rgb = ResolvedColour(r.style.color, palette);
        // Each 8-bit channel goes into the high byte of a 16-bit one: 255 becomes 65280.
        AppendBig16(out, GetRValue(rgb) << 8);
        AppendBig16(out, GetGValue(rgb) << 8);
        AppendBig16(out, GetBValue(rgb) << 8);
    }
    context.Write(out.data(), out.size());
}

// The line spacing code of a text record: 253, 254, 255 for single, one and a half, double.
std::uint8_t SpacingCode(const TextParams& params)
{
    // Spacing outside 0 to 2 is clamped, so 1 gives 254 and 5 gives 255, and the sum cannot run
    // past a byte.
    return std::uint8_t(253 + std::clamp<int>(params.spacing, 0, 2));
}

// The justification of a text record: 0 left, 1 centred, -1 right.
std::int16_t JustificationCode(const TextParams& params)
{
    // An alignment other than 1 or 2 is written as left.
    return params.hAlign == 2 ? -1 : std::int16_t(params.hAlign == 1 ? 1 : 0);
}

} // namespace

CQVText::~CQVText() = default;

// Reading must follow the order of storing exactly: base class, kind, four corners, text
// parameters, styled text. The layout is not stored, since it can be made again from these.
void CQVText::Serialize(CArchive& ar)
{
    CQVFillShape::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kind;
        for (const LongPoint& p : framePoints)
            ar << p;
        WriteTextParams(ar, textParams);
    } else {
        ar >> kind;
        for (LongPoint& p : framePoints)
            ar >> p;
        ReadTextParams(ar, textParams);
    }
    styledText.Serialize(ar);
}

bool CQVText::ApplyPenModel(const PenModel& p, BYTE mask)
{
    // Bit 0x20 is taken out before the base class sees the mask, so whatever it selects there is
    // not applied to a text.
    mask = BYTE(mask & ~0x20);
    const bool result = CQVFillShape::ApplyPenModel(p, mask);
    // Drawing takes colours from the styles in the text, so a new pen colour has to be copied into
    // them. Each style is read, given the colour and put back, which keeps its font. The return
    // value is the base class's and says nothing of this recolouring.
    if ((mask & 0x01) && p.kind == kAttrColor && !styledText.IsEmpty()) {
        for (int i = 0; i < styledText.GetLength(); ++i) {
            CStyledTextStyle style;
            styledText.GetStyleAt(i, style);
            style.color = COLORREF(p.value);
            styledText.SetStyleAt(i, style);
        }
    }
    return result;
}

// The mask picks what is taken from params: 0x01 also sets the font on the existing text, 0x10
// also changes its case. The text and textParams must both be up to date before FitBox, which
// measures them. A framed text keeps its box whatever refitBox says.
void CQVText::ApplyTextParams(const TextParams& params, BYTE mask, bool refitBox)
{
    if (mask & 0x01) {
        for (int i = 0; i < styledText.GetLength(); ++i) {
            CStyledTextStyle style;
            styledText.GetStyleAt(i, style);
            SetFontKeepingCharSet(style, params.font);
            styledText.SetStyleAt(i, style);
        }
    }
    if (mask & 0x10)
        styledText.ChangeCase(params.textCase, 0, -1);
    textParams.CopyMasked(params, mask);
    if (refitBox && kind == kAnchor)
        FitBox();
}

// Sizes the box to the unwrapped lines plus a margin on each side. Corner 0 stays where it is and
// the rotation is kept, so the box grows or shrinks away from that corner.
void CQVText::FitBox()
{
    // The box fits the lines in points, the same at every scale.
    const CTextLayout layout(styledText, textParams, true, 0);
    // A text without lines still gets a box one point wide inside its margins.
    const double width = layout.Lines().empty() ? 1.0 : layout.Width();
    // Rounding goes up to the next 1/65536 point so that the box is not narrower than its lines: a
    // width of 10.00001 points is 655360.66 units and becomes 655361.
    const Fixed w = WrapAdd(DoubleToFixed(std::ceil(width * 65536) / 65536), 2 * kTextMarginFixed);
    const Fixed h = WrapAdd(DoubleToFixed(std::ceil(layout.Height() * 65536) / 65536), 2 * kTextMarginFixed);
    BoxFrom(framePoints[0], w, h, rotation, framePoints);
    UpdateExtents();
}

// Only the low two bits of index count, so an edge index such as 5 gives corner 1.
LongPoint* CQVText::GetShapeHandle(LongPoint* out, int index) const
{
    *out = framePoints[index & 3];
    return out;
}

void CQVText::SetShapeHandle(int index, const LongPoint& p)
{
    framePoints[index & 3] = p;
}

// Points 0 to 3 are the corners, 4 to 7 the middles of the sides that start at corners 0 to 3.
// Index 7 lies between corners 3 and 0, which the mask on index - 3 wraps round to.
LongPoint* CQVText::GetShapePoint(LongPoint* out, int index) const
{
    if (index < 4)
        *out = framePoints[index & 3];
    else
        *out = HalfwayPoint(framePoints[(index - 4) & 3], framePoints[(index - 3) & 3]);
    return out;
}

// Gives the box the lines are laid in, which may differ from the frame: for centred or bottom text
// it is as high as the lines plus margins and may reach beyond the frame. Anchored and top-aligned
// texts use their own corners. framePoints is not changed.
void CQVText::GetPlacedBox(LongPoint box[4]) const
{
    std::copy(std::begin(framePoints), std::end(framePoints), box);
    if (kind != kFrame || textParams.vAlign == 0)
        return;
    const LongPoint origin = framePoints[0];
    LongPoint own[4];
    // The box is turned upright about corner 0, so that moving it vertically is a change of y
    // alone, and turned back about the same corner at the end.
    for (int i = 0; i < 4; ++i)
        own[i] = RotatePoint(box[i], WrapNeg(rotation), origin);
    const Fixed h = WrapAdd(DoubleToFixed(std::ceil(GetLayout().Height() * 65536) / 65536), 2 * kTextMarginFixed);
    if (textParams.vAlign == 1) {
        // The slack is negative when the lines are higher than the frame, and the text then sticks
        // out above and below. Halving rounds down for both signs, 5 to 2 and -5 to -3, so the box
        // does not jump by a different rule when the slack passes zero. The 64-bit subtraction
        // cannot overflow.
        const std::int64_t slack = std::int64_t(own[3].y) - own[0].y - h;
        const Fixed down = Fixed(slack >= 0 ? slack / 2 : -((-slack + 1) / 2));
        own[0].y = own[1].y = WrapAdd(own[0].y, down);
        own[2].y = own[3].y = WrapAdd(own[0].y, h);
    } else {
        // The bottom edge stays on the frame and only the top moves; a text that is too high grows
        // out of the top.
        own[0].y = own[1].y = WrapSub(own[3].y, h);
    }
    for (int i = 0; i < 4; ++i)
        box[i] = RotatePoint(own[i], rotation, origin);
}

void CQVText::Draw(CDrawContext& dc)
{
    // The fill comes first so that the letters lie on it, and it is drawn even when the pen lets
    // no text be drawn.
    DrawFill(dc);
    if (pen.kind == kAttrNone || (pen.kind != kAttrBitmap && pen.value < 0))
        return;
    // Lines that fit inside the frame's margins stay inside the frame: its clip would change no
    // pixel, and tracing it costs a path and region operations for every text of every repaint.
    const CTextLayout& layout = GetLayout();
    const double innerWidth = CDrawContext::TextBoxWrapWidth(framePoints);
    // The length of the left side is the frame's height at any rotation.
    const double innerHeight = VectorLength(framePoints[3] - framePoints[0]) / 65536.0 - 2 * kTextMarginPoints;
    const bool inside = layout.Width() <= innerWidth + kTextFitTolerance && layout.Height() <= innerHeight;
    CRgn clip;
    // The region is built only for text that may overflow. If there is none, the text is not drawn
    // at all, since it could not be clipped.
    if (!inside && !GetFillRegion(&clip, dc))
        return;
    LongPoint box[4];
    GetPlacedBox(box);
    // A line that starts in the frame's bottom margin or below it, or ends in its top margin or
    // above it, is hidden whole: clipped at the frame, its letters would leave a sliver that the
    // screen shows at one zoom and not at another, and paper shows.
    std::size_t firstLine = 0, endLine = layout.Lines().size();
    if (!inside) {
        // Lines are measured from the top of the placed box, so the frame's edges are put on that
        // scale too. With a frame 100 points high and a bottom-aligned box of 140, frameTop is 40
        // and frameBottom is 140.
        const Fixed back = WrapNeg(rotation);
        const double frameTop = (RotateVector(framePoints[0] - box[0], back).y) / 65536.0;
        const double frameBottom = frameTop + VectorLength(framePoints[3] - framePoints[0]) / 65536.0;
        const auto& lines = layout.Lines();
        // Lines are dropped from the end first, then from the start. The second loop stops at
        // endLine, so the range can become empty but not reversed.
        while (endLine > 0 && LineBaselineInBox(lines[endLine - 1]) - lines[endLine - 1].ascent >=
                                  frameBottom - kTextMarginPoints)
            --endLine;
        while (firstLine < endLine &&
               LineBaselineInBox(lines[firstLine]) + lines[firstLine].descent <= frameTop + kTextMarginPoints)
            ++firstLine;
    }
    dc.SetPen(pen);
    dc.SetTextParams(textParams);
    dc.DrawTextLayout(layout, pen.opacity, styledText, box, inside ? nullptr : &clip, -1, -1, firstLine, endLine);
}

// Gives one document point for each line of the layout, in the same order, so WriteDXF can use a
// line's index for both. It starts from the placed box, which puts the exported lines at the
// vertical alignment seen on screen.
std::vector<LongPoint> CQVText::LineOrigins() const
{
    LongPoint box[4];
    GetPlacedBox(box);
    const double maxWidth = CDrawContext::TextBoxWrapWidth(box);
    const Fixed angle = VectorAngle(box[1] - box[0]);
    std::vector<LongPoint> origins;
    for (const CTextLayout::Line& line : GetLayout().Lines()) {
        const LineOrigin start = LineOriginInBox(textParams.hAlign, maxWidth, line);
        origins.push_back(box[0] + RotateVector({DoubleToFixed(start.x), DoubleToFixed(start.y)}, angle));
    }
    return origins;
}

// An anchored text is laid out with no wrap width, as in FitBox. A framed one wraps at the frame's
// own width, not the placed box's, because GetPlacedBox itself needs this layout to find its
// height.
const CTextLayout& CQVText::GetLayout() const
{
    const bool noWrap = kind == kAnchor;
    return m_layout.Get(styledText, textParams, noWrap, noWrap ? 0.0 : CDrawContext::TextBoxWrapWidth(framePoints));
}

void CQVText::DrawHandles(CDrawContext& dc)
{
    CQVFillShape::DrawHandles(dc);
    if (kind == kFrame) {
        dc.SetDottedPen();
        DrawShapeOutline(dc);
    }
}

void CQVText::DrawShapeOutline(CDrawContext& dc)
{
    // Starting at the last corner makes four lines close the outline.
    dc.MoveTo(framePoints[3]);
    for (const LongPoint& p : framePoints)
        dc.LineTo(p);
}

bool CQVText::PtOnShape(POINT pt, const CMapper& mapper)
{
    // The test runs in document coordinates, where the corners are stored, so a turned box needs
    // no special case.
    const LongPoint p = mapper.PointToDoc(pt);
    bool inside = false;
    // The polygon is fed one side at a time, and only the result of the closing step counts. All
    // four calls must be made, in this order.
    for (int i = 0; i < 4; ++i) {
        const std::int16_t step = i == 0 ? kPolygonStepStart : (i == 3 ? kPolygonStepLast : kPolygonStepEdge);
        inside = PtInPolygonStep(step, p, framePoints[i], framePoints[(i + 1) & 3]);
    }
    return inside;
}

// Scales the fonts of the text, the default font in textParams and, through the base class, the
// shape itself. Equal terms or a zero denominator change nothing.
void CQVText::DoShapeScale(std::int32_t numerator, std::int32_t denominator, double)
{
    if (numerator == denominator || denominator == 0)
        return;
    styledText.ScaleFontSizes(numerator, denominator);
    // The height is cut towards zero, so -13 at 1/2 becomes -6. A result of 0 is replaced by 1,
    // because a LOGFONT height of 0 asks for the default size, not a tiny one.
    const double h = std::trunc(double(textParams.font.lfHeight) * numerator / denominator);
    textParams.font.lfHeight = h == 0 ? 1 : LONG(std::clamp(h, -2147483647.0, 2147483647.0));
    // Width 0 lets the font mapper choose the width to suit the height, so it is left alone, and a
    // width that was set must not shrink to 0.
    if (textParams.font.lfWidth != 0) {
        const double w = std::trunc(double(textParams.font.lfWidth) * numerator / denominator);
        textParams.font.lfWidth = w == 0 ? 1 : LONG(std::clamp(w, -2147483647.0, 2147483647.0));
    }
    CQVFillShape::DoShapeScale(numerator, denominator, 0);
}

// Scales the text only if it is anchored and both directions have the same ratio: from 200 by 100
// to 300 by 150 gives 1.5 twice. Otherwise letters cannot follow the stretch, so the text keeps
// its size and its centre is mapped.
void CQVText::DoShapeMap(const LongRect& from, const LongRect& to, CQVShape**)
{
    const Fixed fromW = WrapSub(from.right, from.left);
    const Fixed fromH = WrapSub(from.bottom, from.top);
    const Fixed toW = WrapSub(to.right, to.left);
    const Fixed toH = WrapSub(to.bottom, to.top);
    // A source without width or height has no proportions: the text is only moved.
    if (kind == kAnchor && fromW != 0 && fromH != 0 &&
        MulDiv(kFixedOne, toH, fromH) == MulDiv(kFixedOne, toW, fromW)) {
        // The source centre is brought to the origin before scaling and carried to the target
        // centre after it, so the order of these three calls matters.
        const LongPoint fromCentre = from.Center();
        DoShapeOffset({WrapNeg(fromCentre.x), WrapNeg(fromCentre.y)});
        DoShapeScale(toH, fromH, 0);
        DoShapeOffset(to.Center());
        UpdateExtents();
        return;
    }
    // The middle of a diagonal is the centre of the box at any rotation.
    const LongPoint c = HalfwayPoint(framePoints[0], framePoints[2]);
    const LongPoint target{MapCoordinate(c.x, from.left, fromW, to.left, toW),
                           MapCoordinate(c.y, from.top, fromH, to.top, toH)};
    DoShapeOffset(target - c);
    // A negative target height means the mapping turns things upside down. The extents are brought
    // up to date with the move before the flip, which is given no centre.
    if (toH < 0) {
        UpdateExtents();
        DoShapeFlip(true, nullptr);
    }
    UpdateExtents();
}

// The text is moved, not mirrored, so it stays readable and keeps its rotation. The centre of its
// bounds goes to its mirror image across the line through a and b.
void CQVText::DoShapeMirror(const LongPoint& a, const LongPoint& b)
{
    LongRect bounds;
    // The bounds start as corner 0 alone, so they take in nothing but the corners.
    bounds.SetPoints(framePoints[0], framePoints[0]);
    for (const LongPoint& p : framePoints)
        bounds.UnionPoint(p);
    const LongPoint centre = bounds.Center();
    LongPoint foot;
    if (!PerpendicularFoot(centre, a, b, &foot))
        return;
    // Twice the way to the foot of the perpendicular: a centre at x 10 with its foot at 25 moves
    // by 30, to 40.
    DoShapeOffset({WrapAdd(WrapSub(foot.x, centre.x), WrapSub(foot.x, centre.x)),
                   WrapAdd(WrapSub(foot.y, centre.y), WrapSub(foot.y, centre.y))});
    UpdateExtents();
}

void CQVText::DoShapeFlip(bool vertical, const LongPoint* doubledCentre)
{
    CQVFillShape::DoShapeFlip(vertical, doubledCentre);
    // A flip reverses the corner order, while layout and drawing count on corner 0 as the start of
    // the text and the side from 0 to 1 as its direction.
    NormalizeCorners(framePoints);
    UpdateExtents();
}

// Palette references in the text's styles are kept when there is no document or it has no palette.
void CQVText::ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns)
{
    CQVFillShape::ResolvePaletteRefs(document, embedPatterns);
    if (document != nullptr && document->GetColorPalette() != nullptr)
        styledText.ResolvePaletteRefs(*document->GetColorPalette());
}

std::unique_ptr<CTrackContext> CQVText::TrackCreateContext(int handle, RotateParams* rotate, const CMapper&)
{
    auto context = std::make_unique<CTextTrackContext>();
    context->handle = handle;
    context->rotate = rotate;
    std::copy(std::begin(framePoints), std::end(framePoints), context->points);
    // Handle -2 previews a rotation: the copied corners are turned about the chosen pivot, while
    // the shape's own stay as they are. A pivot kind other than centre or datum uses the point
    // given in rotate.
    if (handle == -2 && rotate != nullptr) {
        LongPoint pivot = rotate->pivot;
        if (rotate->pivotKind == kPivotCentre)
            pivot = extents.Center();
        else if (rotate->pivotKind == kPivotDatum)
            pivot = datum;
        for (LongPoint& p : context->points)
            p = RotatePoint(p, rotate->angle, pivot);
    }
    return context;
}

void CQVText::TrackFeedback(const LongPoint& p, CTrackContext& base)
{
    auto& context = static_cast<CTextTrackContext&>(base);
    // For handle -1, p is a distance added to what earlier calls left in the context. For the
    // handles below it is the position dragged to.
    if (context.handle == -1) {
        for (LongPoint& q : context.points)
            q += p;
        return;
    }
    const int handle = context.handle;
    if (handle < 0 || handle >= GetNumShapePoints())
        return;
    // The drag is worked out with the box upright. Turning back and forth about the same origin
    // cancels out, so no pivot is needed.
    const Fixed back = WrapNeg(rotation);
    LongPoint pts[4];
    for (int i = 0; i < 4; ++i)
        pts[i] = RotateVector(context.points[i], back);
    const LongPoint np = RotateVector(p, back);
    if (kind == kFrame) {
        // For a side handle, handle & 3 is the corner at which that side starts, and only the
        // coordinate across the side is used: handle 5 takes x from corner 1 and moves the right
        // edge.
        const LongPoint d = np - pts[handle & 3];
        switch (handle) {
        case 0:
            pts[0] += d;
            break;
        case 1:
            pts[0].y = WrapAdd(pts[0].y, d.y);
            pts[2].x = WrapAdd(pts[2].x, d.x);
            break;
        case 2:
            pts[2] += d;
            break;
        case 3:
            pts[0].x = WrapAdd(pts[0].x, d.x);
            pts[2].y = WrapAdd(pts[2].y, d.y);
            break;
        case 4:
            pts[0].y = WrapAdd(pts[0].y, d.y);
            break;
        case 5:
            pts[2].x = WrapAdd(pts[2].x, d.x);
            break;
        case 6:
            pts[2].y = WrapAdd(pts[2].y, d.y);
            break;
        default:
            pts[0].x = WrapAdd(pts[0].x, d.x);
            break;
        }
        // Only corners 0 and 2 were moved; the other two follow from them, which keeps the box
        // rectangular.
        pts[1] = {pts[2].x, pts[0].y};
        pts[3] = {pts[0].x, pts[2].y};
    } else {
        // The box keeps its proportions about the opposite corner of the current box.
        LongPoint box[4];
        NormalBox(RotateVector(framePoints[0], back), RotateVector(framePoints[2], back), box);
        // XOR with 2 gives the opposite corner: 0 and 2, 1 and 3. The box comes from the shape,
        // not from the context, so rounding does not add up over a drag.
        const LongPoint fixedCorner = box[handle ^ 2];
        const double w = double(box[2].x) - box[0].x;
        const double h = double(box[2].y) - box[0].y;
        double dx = std::fabs(double(np.x) - fixedCorner.x);
        double dy = std::fabs(double(np.y) - fixedCorner.y);
        // A box without width or height has no proportions to keep.
        if (w > 0 && h > 0) {
            // The smaller of the two ratios wins, so the box does not reach past the mouse. A 200
            // by 100 box dragged to 300 by 120 has ratios 1.5 and 1.2 and becomes 240 by 120.
            if (dy / h > dx / w)
                dy = std::round(h * dx / w);
            else
                dx = std::round(w * dy / h);
        }
        const auto fx = Fixed(std::clamp(dx, 0.0, 2147483647.0));
        const auto fy = Fixed(std::clamp(dy, 0.0, 2147483647.0));
        // Distances carry no sign, so the box stays on its own side of the fixed corner even if
        // the mouse crosses it. Handles 0 and 3 lie to the left, 0 and 1 at the top.
        const LongPoint dragged{(handle == 0 || handle == 3) ? WrapSub(fixedCorner.x, fx) : WrapAdd(fixedCorner.x, fx),
                                handle < 2 ? WrapSub(fixedCorner.y, fy) : WrapAdd(fixedCorner.y, fy)};
        NormalBox(dragged, fixedCorner, pts);
    }
    for (int i = 0; i < 4; ++i)
        context.points[i] = RotateVector(pts[i], rotation);
}

void CQVText::TrackShowSize(CTrackContext& base)
{
    auto& context = static_cast<CTextTrackContext&>(base);
    if (context.view == nullptr)
        return;
    // Lengths of neighbouring sides give width and height at any rotation.
    context.view->SetPanelFieldText(0, 1, VectorLength(context.points[1] - context.points[0]));
    context.view->SetPanelFieldText(1, 2, VectorLength(context.points[2] - context.points[1]));
}

void CQVText::TrackWireFrame(CDrawContext& dc, CTrackContext& base)
{
    auto& context = static_cast<CTextTrackContext&>(base);
    dc.MoveTo(context.points[3]);
    for (const LongPoint& p : context.points)
        dc.LineTo(p);
}

void CQVText::TrackComplete(CTrackContext& base)
{
    auto& context = static_cast<CTextTrackContext&>(base);
    const Fixed back = WrapNeg(rotation);
    // These corners are taken over directly. NormalBox puts them in order again, since a side may
    // have been dragged past the opposite one.
    if (kind == kFrame || context.handle < 0) {
        LongPoint box[4];
        NormalBox(RotateVector(context.points[0], back), RotateVector(context.points[2], back), box);
        for (int i = 0; i < 4; ++i)
            framePoints[i] = RotateVector(box[i], rotation);
        UpdateExtents();
        return;
    }
    // A resized anchored text is scaled by the ratio of the upright widths: 240 against 200 makes
    // its fonts 1.2 times as large. A zero width on either side gives no ratio, and scaling is
    // skipped.
    const Fixed tracked = std::abs(WrapSub(RotateVector(context.points[2], back).x,
                                           RotateVector(context.points[0], back).x));
    const Fixed current = std::abs(WrapSub(RotateVector(framePoints[2], back).x,
                                           RotateVector(framePoints[0], back).x));
    if (current != 0 && tracked != 0)
        DoShapeScale(tracked, current, 0);
    // Font sizes are whole numbers, so the scaled lines seldom match the dragged box exactly. The
    // box is fitted to them first, and then its corner 0 is moved to where the drag left it.
    FitBox();
    DoShapeOffset(context.points[0] - framePoints[0]);
    UpdateExtents();
}

void CQVText::WriteDXF(CFile* file, const std::string& layerName, const LongRect& drawingExtents, double units,
                       int zoomShift, Fixed, const CPalette* palette)
{
    if (styledText.IsEmpty() || file == nullptr)
        return;
    const DxfShapeArgs args{file, layerName, drawingExtents, units, zoomShift, palette};
    // The text is written in the lines the view shows: one entity per run of each line, its
    // letters only. A fitted text stretches its letters over its whole length, so white space at
    // either end of a run stays out of it: the runs stand apart by their spaces, as on screen.
    const CTextLayout& layout = GetLayout();
    const std::vector<LongPoint> origins = LineOrigins();
    CFontEngine& engine = CFontEngine::Shared();
    // Width of the bytes in points. Each run is measured with its own font and the code page of
    // its character set.
    const auto advance = [&](const LOGFONTA& font, std::string_view bytes) {
        return engine.GetLinearExtent(engine.TextRunFont(font), bytes.data(), int(bytes.size()),
                                      CharSetCodePage(font.lfCharSet)) *
               kPointsPerFontUnit;
    };
    CDxfText dxf;
    for (std::size_t i = 0; i < layout.Lines().size(); ++i) {
        // Distance in points from the line's origin to the start of the current run.
        double x = 0;
        ForEachLineRun(styledText, layout.Lines()[i], [&](int, std::string_view run, const CStyledTextStyle& style) {
            std::string_view letters = run;
            // The end is trimmed before the start, so a run of spaces alone is already empty when
            // lead is counted. In "  ab " the letters are "ab" and lead is 2.
            while (!letters.empty() && IsMbcsSpace(BYTE(letters.back())))
                letters.remove_suffix(1);
            std::size_t lead = 0;
            while (lead < letters.size() && IsMbcsSpace(BYTE(letters[lead])))
                ++lead;
            letters.remove_prefix(lead);
            if (!letters.empty()) {
                // A run takes the colour number a pen of its colour takes.
                PenModel runPen;
                runPen.kind = kAttrColor;
                runPen.value = std::int32_t(style.color);
                const double start = x + advance(style.font, run.substr(0, lead));
                AppendDxfTextLine(dxf, args,
                                  {letters, &style.font,
                                   origins[i] + RotateVector({DoubleToFixed(start), 0}, rotation),
                                   advance(style.font, letters), rotation, GetDXFColorNumber(runPen, palette),
                                   1, CharSetCodePage(style.font.lfCharSet)});
            }
            // The whole run counts here, spaces included, and also when it had no letters;
            // otherwise the next run would move left.
            x += advance(style.font, run);
        });
    }
    dxf.WriteTo(*file);
}

// Returns 1 if a record was written and 0 for an empty text, which leaves no trace in the output.
int CQVText::WriteQvd(CQvdContext& context)
{
    if (styledText.IsEmpty())
        return 0;
    const std::vector<TextRun> runs = CollectTextRuns(styledText, context);

    CShapeRecord record(kQvdTextLength);
    // The scope makes this record the context's current one, which the base class fills with the
    // common fields. The text's own fields must come after that call.
    const CRecordScope scope(context, record);
    CQVFillShape::WriteQvd(context);
    record.PutShort(4, kQvdTextType);
    record.PutLong(14, 1);
    std::uint16_t flags = 0;
    // The base class has already put its flags here, so they are read back and added to. The bytes
    // are still in memory order, as the swap comes later.
    std::memcpy(&flags, record.At(34, 2), 2);
    if (textParams.vAlign == 1)
        flags |= kQvdCentred;
    else if (textParams.vAlign == 2)
        flags |= kQvdBottom;
    std::memcpy(record.At(34, 2), &flags, 2);
    record.PutByte(44, kind == kFrame ? 1 : 0);
    record.PutByte(56, SpacingCode(textParams));
    record.PutShort(58, JustificationCode(textParams));
    for (int i = 0; i < 4; ++i) {
        record.PutShort(60 + 10 * std::size_t(i), 0);
        record.PutPoint(62 + 10 * std::size_t(i), framePoints[i]);
    }
    // Swapping is the last step before writing, since the fields above are put in memory order.
    // The skip covers bytes 44 to 57, where kind and spacing are single bytes; then come the
    // justification at 58 and the corner slots from 60.
    record.Cursor().SwapShapeHeader().SwapShorts(2).Skip(14).SwapShorts(1).SwapPointsAfterShort(4);
    context.WriteRecord(record);
    WriteQvdExtras(context);
    WriteTextBody(context, styledText, runs, framePoints, rotation);
    return 1;
}

int CQVText::WriteZ55(CZ55Context& context)
{
    // Leaving before the base call also keeps an empty text from being registered, so it takes no
    // sequence number for a record that does not exist.
    if (styledText.IsEmpty())
        return 0;
    const std::vector<TextRun> runs = CollectTextRuns(styledText, context);

    CShapeRecord record(kZ55TextLength);
    const CRecordScope scope(context, record);
    CQVFillShape::WriteZ55(context);
    record.PutShort(CZ55Context::kHeaderType, kZ55TextType);
    // Always set here: the run character sets follow in the references block. Whether the
    // text has an area label is what the block itself says.
    record.PutLong(CZ55Context::kHeaderAreaLabel, 1);
    // On a text record the two pen style bits carry the vertical alignment instead.
    std::uint16_t flags = 0;
    std::memcpy(&flags, record.At(CZ55Context::kHeaderFlags, 2), 2);
    flags &= std::uint16_t(~(CZ55Context::kFlagPenStyleBit6 | CZ55Context::kFlagPenStyleBit7));
    if (textParams.vAlign == 1)
        flags |= kZ55Centred;
    else if (textParams.vAlign == 2)
        flags |= kZ55Bottom;
    std::memcpy(record.At(CZ55Context::kHeaderFlags, 2), &flags, 2);
    record.PutByte(48, kind == kFrame ? 1 : 0);
    record.PutByte(60, SpacingCode(textParams));
    record.PutShort(62, JustificationCode(textParams));
    for (int i = 0; i < 4; ++i)
        record.PutVertex(64 + 10 * std::size_t(i), 0, framePoints[i]);
    // The steps must match the layout from byte 42 on: shorts to 47, longs from 50 to 57, shorts
    // at 58 and 62, then the corner slots from 64. The two skips cover 48 and 60, the single bytes
    // of kind and spacing.
    SwapZ55Head(record)
        .SwapShorts(3)
        .Skip(2)
        .SwapLongs(2)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(1)
        .SwapPointsAfterShort(4);
    context.WriteRecord(record);
    WriteZ55Extras(context);
    WriteTextBody(context, styledText, runs, framePoints, rotation);
    return 1;
}

// A text linked to a rectangle, or a class derived from it, takes over its rotation. This comes
// before the base call, so that the vertex is followed with the new angle already set.
void CQVText::FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex)
{
    if (other != nullptr && other->IsKindOf(RUNTIME_CLASS(CQVRectangle)))
        rotation = other->rotation;
    CQVFillShape::FollowLinkedVertex(view, vertex, other, otherVertex);
}

// Only framed texts add a handle. Both vectors grow together, so equal indexes belong to the same
// hit.
void CQVText::CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                const CMapper& mapper)
{
    if (kind != kFrame)
        return;
    const int hit = HitTestHandle(pt, mapper);
    if (hit >= 0) {
        handles.push_back(unsigned(hit));
        shapes.push_back(this);
    }
}
