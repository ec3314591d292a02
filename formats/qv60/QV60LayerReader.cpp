/*
 * Turns the records of one layer's stream into the program's shapes and hands them to the layer.
 * ReadLayerStream runs a CLayerConverter over the stream; its Read method loads the records in
 * turn, builds a shape through Convert or Wall and sets the common attributes in Apply. Labels
 * find their owners in maps filled by earlier records, so records must be handled in stream order.
 * Once the records are read, Assemble resolves meta-polygons, groups and labels by identity and
 * passes ownership on. BitmapFromEntry is the image decoder behind the 6.0 bitmap records.
 */
#include "formats/qv60/QV60LayerReader.h"

#include "dimensions/DimensionClasses.h"
#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "formats/native/Z55LayerReader.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Records.h"
#include "formats/qv60/QV60SplineCurve.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/ThrowBadFormat.h"
#include "platform/images/Dib.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "text/StyledTextRtf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

namespace formatQV60 {

namespace {

// A record's smallest framing: type, body length and reserved word.
constexpr std::size_t kRecordHeadBytes = 12;

// Point k of a record's list; an index past the list is damage.
const DDBPoint& At(const std::vector<DDBPoint>& points, std::size_t k)
{
    if (k >= points.size())
        ThrowBadFormat();
    return points[k];
}

LongPoint Pt(const DDBPoint& p)
{
    return FromDDBPoint(p);
}

// Degrees as a Fixed angle within a turn; a value that is not a number is damage.
Fixed AngleToFixed(double degrees)
{
    if (!std::isfinite(degrees))
        ThrowBadFormat();
    // The angle is brought within a turn before it is scaled, since casting a huge product to
    // Fixed would be undefined. The scaled value is rounded half away from zero: 90.5 degrees
    // becomes 5931008, that is 90.5 * 65536.
    const double turned = std::fmod(degrees, 360.0);
    return NormalizeAngle(Fixed(std::trunc(turned * 65536.0 + (turned >= 0 ? 0.5 : -0.5))));
}

// (v, h) turned by theta degrees: (h sin + v cos, h cos - v sin), exact at the quarter turns.
void Rotate(double& v, double& h, double degrees)
{
    double s = 0;
    double c = 1;
    // The second fmod brings negative angles into 0 to 360, so -90 is handled as 270. The quarter
    // turns are taken apart because the sine of pi in floating point is not quite 0, which would
    // leave upright and level sides slightly askew. With 90 degrees (v 0, h 10) becomes (v 10, h
    // 0).
    const double turned = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    if (turned == 0) {
    } else if (turned == 90) {
        s = 1, c = 0;
    } else if (turned == 180) {
        s = 0, c = -1;
    } else if (turned == 270) {
        s = -1, c = 0;
    } else {
        s = std::sin(degrees * std::numbers::pi / 180.0);
        c = std::cos(degrees * std::numbers::pi / 180.0);
    }
    // Both results need both old values, so neither parameter may be overwritten before the second
    // result is computed.
    const double v2 = h * s + v * c;
    const double h2 = h * c - v * s;
    v = v2;
    h = h2;
}

// Turns only the offset and then adds the centre, so the point moves round the centre. The angle
// is tested first because fmod of an infinite value gives a NaN, which would match no quarter turn
// and end up in the coordinates.
LongPoint Offset(const DDBPoint& centre, double dv, double dh, double degrees)
{
    if (!std::isfinite(degrees))
        ThrowBadFormat();
    Rotate(dv, dh, degrees);
    DDBPoint p;
    p.v = centre.v + dv;
    p.h = centre.h + dh;
    return Pt(p);
}

// The length of b - a in Fixed, kept within the Fixed range.
Fixed Distance(const LongPoint& a, const LongPoint& b)
{
    const double dx = double(b.x) - double(a.x);
    const double dy = double(b.y) - double(a.y);
    // The limit is applied while the length is still a double; a cast of a length beyond the
    // largest Fixed would be undefined. Points 3 and 4 apart along the two axes give 5.
    return Fixed(std::min(std::trunc(std::hypot(dx, dy) + 0.5), double(std::numeric_limits<Fixed>::max())));
}

// A height of zero or less means that there is no measured height, and the size alone decides;
// DimFont calls it that way. The height is stored negative because Windows reads a negative
// lfHeight as the character height, not the cell height.
LOGFONTA RunFont(const converter& fonts, std::int16_t fontId, std::int16_t size, std::int16_t height,
                 std::uint8_t style)
{
    LOGFONTA font = TextParams().font;
    RunFontFromFile(fontId, size, style, fonts, font);
    // The height the file measured, when it is the one its size gives at 96 dpi.
    if (height > 0 && FontHeightToPoints(-LONG(height)) == size)
        font.lfHeight = -LONG(height);
    return font;
}

// Also true for area labels, since a CQVArea is a CQVDimStr as well (LayOut takes both).
bool IsLabel(const CQVShape* shape)
{
    return dynamic_cast<const CQVDimStr*>(shape) != nullptr;
}

// The state of one layer's conversion.
class CLayerConverter {
public:
    // Holds the context by reference, so the context must outlive the converter. One object serves
    // one Read, because the list and the maps below are not cleared at its start.
    explicit CLayerConverter(const LayerImportContext& context) : m_context(context) {}

    void Read(archive& ar, CLayer& layer);

private:
    struct Made {
        // Owns the shape until the last part of Assemble, where it is moved out and this pointer
        // becomes null. The maps hold plain pointers to it, which stay good when the entry itself
        // is moved.
        std::unique_ptr<CQVShape> shape;
        std::int64_t objectId = 0;
        // The identity of a group or a meta-polygon, depending on metaMember; 0 means that the
        // shape has no parent.
        std::int64_t parentId = 0;
        // Such a shape is not considered for group membership, even when its meta-polygon is not
        // found or does not take it.
        bool metaMember = false;
        std::vector<std::uint64_t> memberIds; // 7.0 meta-polygons: their members in edge order
    };
    // What every shape of a record takes: its object information, fill, pen, flags,
    // rotation and datum.
    struct Attributes {
        // These are references to locals of one step of Read's loop, so an Attributes object must
        // not be kept beyond that step.
        const PhQVShape& record;
        const RecordTrailer& trailer;
        const PenModel& pen;
        const FillModel& fill;
    };

    std::unique_ptr<CQVShape> Convert(PhQVShape& record, PenModel& pen, const FillModel& fill);
    void Apply(CQVShape& shape, const Attributes& attributes);
    std::unique_ptr<CQVShape> Wall(const PhQVWall& record, const Attributes& attributes);
    std::unique_ptr<CQVShape> Text70(const PhQVText& record);
    std::unique_ptr<CQVShape> Bitmap70(const PhQVBitmap& record);
    void MergeMetaPolygons70(std::unordered_set<const CQVShape*>& merged);
    std::unique_ptr<CQVShape> Polygon(const PhQVPolygon& record, PenModel& pen);
    std::unique_ptr<CQVShape> Spline(const PhQVSplineShape& record, int kind);
    std::unique_ptr<CQVShape> Circle(const PhQVCircle& record);
    std::unique_ptr<CQVShape> Arc(const PhQVArc& record);
    std::unique_ptr<CQVShape> Ellipse(const PhQVEllipse& record);
    std::unique_ptr<CQVShape> Text(const PhQVText& record);
    std::unique_ptr<CQVShape> Bitmap(const PhQVBitmap& record);
    std::unique_ptr<CQVShape> LinearDim(const PhQVLineDim& record, const PenModel& pen,
                                        const FillModel& fill);
    std::unique_ptr<CQVShape> RadialDim(const PhQVLineDim& record, const PenModel& pen,
                                        const FillModel& fill);
    std::unique_ptr<CQVShape> AngularDim(const PhQVAngularDim& record, const PenModel& pen,
                                         const FillModel& fill);
    std::unique_ptr<CQVShape> AreaLabel(const PhQVArea& record);
    std::unique_ptr<CQVShape> DimLineText(const PhQVDimStr& record);
    void DimText(CQVAssocDim& dim, const PhQVAssocDim& record, const LongPoint& anchor, bool valueUnlessLabel,
                 const PenModel& pen, const FillModel& fill);
    void LayOut(CQVDimStr& text, const DimStandard* standard = nullptr) const;
    void Assemble(CLayer& layer);

    const LayerImportContext& m_context;
    std::vector<Made> m_made; // record order
    // Shapes made so far, for AreaLabel's search for an owner. A record that made no shape has no
    // entry, and a later record with the same identity replaces the earlier one.
    std::unordered_map<std::int64_t, CQVShape*> m_shapesById;
    // Dimension lines still waiting for their text; DimLineText takes a line out at the first text
    // that names it.
    std::unordered_map<std::int64_t, CQVDimLine*> m_dimLinesById;
};

// The pen is changed in place, not in a copy: Read's Attributes refer to the same PenModel, so
// Apply later gives the polygon the exchanged marks. End marks of 0x12 become 0x21.
std::unique_ptr<CQVShape> CLayerConverter::Polygon(const PhQVPolygon& record, PenModel& pen)
{
    // The record's start mark is the shape's end mark.
    pen.endMarks = BYTE(pen.endMarks >> 4 | pen.endMarks << 4);
    const int n = int(record.points.size());
    if (n < 2)
        return nullptr;
    auto polygon = std::make_unique<CQVPolygonShape>(
        record.typeId == kPolygonFree ? kPolyFreehand : kPolyPolygon, n, record.closed != 0);
    for (int k = 0; k < n; ++k)
        polygon->SetShapeHandle(k, Pt(record.points[std::size_t(k)]));
    return polygon;
}

std::unique_ptr<CQVShape> CLayerConverter::Spline(const PhQVSplineShape& record, int kind)
{
    const bool closed = record.closed != 0;
    const std::size_t total = record.points.size();
    std::vector<LongPoint> points(total);
    for (std::size_t i = 0; i < total; ++i)
        points[i] = Pt(record.points[i]);

    // A record holding the drawn curve followed by the c vertices it was drawn from: the
    // vertices are the shape. Any other record's points are the vertices themselves.
    std::size_t vertices = total;
    std::size_t first = 0;
    // The number of points in the drawn curve of c vertices: a first point and three more for each
    // Bézier segment. A closed curve has a segment for each vertex, an open freehand one for each
    // gap, and an open smooth polygon one fewer than that, but at least one. Five vertices of an
    // open smooth polygon give 3 segments and 10 points.
    const auto curveLength = [&](std::size_t c) -> std::size_t {
        if (c < 3)
            return 1 + 3 * (closed ? c : c - 1);
        std::size_t segments = closed ? c : (kind == kPolySmoothFreehand ? c - 1 : c - 2);
        return 1 + 3 * segments;
    };
    // Looks for the c that splits the list into curve and vertices. Curve length plus c grows with
    // c, so at most one value fits and the search can stop once the sum passes the total. An open
    // smooth polygon of 15 points tries sums 6, 7 and 11, and then c = 5 gives 10 + 5 = 15.
    for (std::size_t c = 2; c < total; ++c) {
        const std::size_t length = curveLength(c);
        if (length + c != total) {
            if (length + c > total)
                break;
            continue;
        }
        const std::span<const LongPoint> candidate(points.data() + length, c);
        // A fitting count alone proves nothing, as plain vertices may happen to have the same
        // number. The curve is therefore computed again from the supposed vertices and compared
        // with the stored one; a difference of one unit in a coordinate still passes, to allow for
        // rounding.
        const std::vector<CurvePoint> curve = PolygonCurve(kind, candidate, closed);
        if (curve.size() != length)
            continue;
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i)
            same = std::abs(std::int64_t(curve[i].point.x) - points[i].x) <= 1 &&
                   std::abs(std::int64_t(curve[i].point.y) - points[i].y) <= 1;
        if (same) {
            vertices = c;
            first = length;
            break;
        }
    }
    // A closed 7.0 free spline of another writer repeats its ends: points 1 to n - 2 are its
    // vertices.
    if (m_context.v70 && kind == kPolySmoothFreehand && closed && first == 0) {
        // first is still 0 only if no drawn curve was recognised above. A list of 7 points then
        // gives 5 vertices, points 1 to 5; with fewer than 3 points the count is 0 and no shape is
        // made.
        vertices = total >= 3 ? total - 2 : 0;
        first = 1;
    }
    if (vertices < 2)
        return nullptr;
    auto polygon = std::make_unique<CQVPolygonShape>(kind, int(vertices), closed);
    for (std::size_t k = 0; k < vertices; ++k)
        polygon->SetShapeHandle(int(k), points[first + k]);
    return polygon;
}

// The circle's kind decides which stored points become handles: 0 and 1 for centre and radius, 1
// and 2 for a diameter, 1 to 3 for three points. A list too short for its kind raises through At.
// An unknown kind still gives a circle, but one whose handles are not set here.
std::unique_ptr<CQVShape> CLayerConverter::Circle(const PhQVCircle& record)
{
    const auto& p = record.circlePoints;
    switch (record.circleKind) {
    case 0: {
        auto circle = std::make_unique<CQVCircle>(CQVCircle::kCentreRadius);
        circle->SetShapeHandle(0, Pt(At(p, 0)));
        circle->SetShapeHandle(1, Pt(At(p, 1)));
        return circle;
    }
    case 1: {
        auto circle = std::make_unique<CQVCircle>(CQVCircle::kDiameter);
        circle->SetShapeHandle(0, Pt(At(p, 1)));
        circle->SetShapeHandle(1, Pt(At(p, 2)));
        return circle;
    }
    case 2: {
        auto circle = std::make_unique<CQVCircle>(CQVCircle::kThreePoint);
        for (int k = 0; k < 3; ++k)
            circle->SetShapeHandle(k, Pt(At(p, std::size_t(k) + 1)));
        return circle;
    }
    default:
        return std::make_unique<CQVCircle>(CQVCircle::kDiameter);
    }
}

// Only the radial kind takes its direction straight from the record. The two other kinds derive it
// from the angles between their handles, and the record's reversed mark then flips the result. An
// unknown kind gives a radial arc without any handles set here.
std::unique_ptr<CQVShape> CLayerConverter::Arc(const PhQVArc& record)
{
    const bool reversed = record.arcReversed != 0;
    const auto swapped = [&](std::int32_t direction) {
        return reversed ? (direction == CQVArcShape::kCounterClockwise ? CQVArcShape::kClockwise
                                                                       : CQVArcShape::kCounterClockwise)
                        : direction;
    };
    // NormalizeAngle(A1 - A2) in degrees, A1 and A2 the angles from handle 0 to handles 1 and 2.
    const auto turn = [](const CQVArcShape& arc) {
        LongPoint h0, h1, h2;
        arc.GetShapeHandle(&h0, 0);
        arc.GetShapeHandle(&h1, 1);
        arc.GetShapeHandle(&h2, 2);
        const Fixed a1 = LineAngle(h0, h1);
        const Fixed a2 = LineAngle(h0, h2);
        return double(NormalizeAngle(Fixed(std::int64_t(a1) - a2))) / 65536.0;
    };
    switch (record.arcKind) {
    case 0: {
        auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
        arc->SetShapeHandle(0, Pt(record.arcCentre));
        arc->SetShapeHandle(1, Pt(record.arcStart));
        arc->SetShapeHandle(2, Pt(record.arcEnd));
        arc->direction = reversed ? CQVArcShape::kClockwise : CQVArcShape::kCounterClockwise;
        return arc;
    }
    case 3: {
        auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kElliptical);
        arc->SetShapeHandle(0, Pt(record.arcCentre));
        arc->SetShapeHandle(1, Pt(record.arcStart));
        arc->SetShapeHandle(2, Pt(record.arcEnd));
        arc->SetShapeHandle(
            3, Offset(record.arcCentre, record.arcRadii[0], record.arcRadii[1], -record.rotation));
        // turn reads the handles back from the arc, so it may run only after they are set. With
        // handle 1 at 80 degrees and handle 2 at 20, the result is 60 and the arc runs clockwise,
        // or counter-clockwise if the record is reversed.
        const double d = turn(*arc);
        arc->direction =
            swapped(d >= 0 && d <= 90 ? CQVArcShape::kClockwise : CQVArcShape::kCounterClockwise);
        return arc;
    }
    case 2: {
        auto arc = std::make_unique<CQVArcShape>(CQVArcShape::kThreePoint);
        arc->SetShapeHandle(0, Pt(record.arcStart));
        arc->SetShapeHandle(1, Pt(record.arcThird));
        arc->SetShapeHandle(2, Pt(record.arcEnd));
        // Here handle 0 is the arc's start and not a centre, so the angles are those from the
        // start to the third point and to the end. Angles of 250 and 40 give 210, which is above
        // 180 and means clockwise.
        const double d = turn(*arc);
        arc->direction = swapped(d > 180 ? CQVArcShape::kClockwise : CQVArcShape::kCounterClockwise);
        return arc;
    }
    default:
        return std::make_unique<CQVArcShape>(CQVArcShape::kRadial);
    }
}

std::unique_ptr<CQVShape> CLayerConverter::Ellipse(const PhQVEllipse& record)
{
    auto ellipse = std::make_unique<CQVEllipse>(record.ellipseKind != 0 ? CQVRectangle::kCornered
                                                                        : CQVRectangle::kCentred);
    const double rv = record.radiusV;
    const double rh = record.radiusH;
    // The corners of the box round the ellipse, in order round it, as (v, h) offsets from the
    // centre. Radii v 10 and h 20 about (100, 100) without rotation give (90, 80), (90, 120),
    // (110, 120) and (110, 80).
    const double corners[4][2] = {{-rv, -rh}, {-rv, rh}, {rv, rh}, {rv, -rh}};
    for (int k = 0; k < 4; ++k)
        ellipse->SetShapeHandle(k, Offset(record.centre, corners[k][0], corners[k][1], record.rotation));
    return ellipse;
}

std::unique_ptr<CQVShape> CLayerConverter::Text(const PhQVText& record)
{
    TextParams params;
    // The record's codes are translated one by one, and a code not listed becomes 0 instead of
    // raising. For the alignment -1 becomes 2 and 1 stays 1; for the spacing below -2 becomes 1
    // and -1 becomes 2.
    params.hAlign = BYTE(record.textShort == -1 ? 2 : (record.textShort == 1 ? 1 : 0));
    // A text record keeps its vertical alignment in the bits that hold the pen style in other
    // records, which is why Apply leaves them alone for text. The value 3 is treated as 0.
    const int vertical = (record.shapeFlags >> PhQVShape::kPenStyleShift) & 3;
    params.vAlign = BYTE(vertical == 1 || vertical == 2 ? vertical : 0);
    params.spacing = std::int16_t(record.textLong == -2 ? 1 : (record.textLong == -1 ? 2 : 0));

    auto text = std::make_unique<CQVText>(record.textFlag != 0 ? CQVText::kFrame : CQVText::kAnchor);
    for (int k = 0; k < 4; ++k)
        text->SetShapeHandle(k, Pt(record.textCorners[std::size_t(k)]));
    text->SetTextParams(params);

    // Characters before the first run take the default font in black.
    CStyledTextStyle current{};
    current.color = 0;
    current.font = params.font;
    std::size_t run = 0;
    const std::string& bytes = record.textBytes;
    for (std::size_t p = 0; p < bytes.size(); ++p) {
        // Takes up each run that starts at or before character p. Where several runs start at the
        // same character the last one wins: with starts 0, 5 and 5, character 5 gets the third
        // run's style. A run with a negative start ends the use of runs, and the text after it
        // keeps the current style.
        while (run < record.runs.size() && record.runs[run].runStart >= 0 &&
               std::size_t(record.runs[run].runStart) <= p) {
            const PhQVTextScript& r = record.runs[run++];
            // File channels are 16 bits wide and only their high byte is kept, while a COLORREF
            // has red in its lowest byte. Red 0xFFFF, green 0x8000 and blue 0 give 0x000080FF.
            current.color =
                COLORREF(r.runColor.red >> 8 | (r.runColor.green >> 8) << 8 | (r.runColor.blue >> 8) << 16);
            current.font = RunFont(m_context.fonts, r.runFontId, r.runSize, r.runHeight, r.runStyle);
            current.font.lfCharSet = params.font.lfCharSet;
        }
        const auto ch = BYTE(bytes[p]);
        // A carriage return becomes a line feed one for one, so the number of characters stays the
        // same and the run starts still fit.
        text->styledText.AppendChar(ch == 13 ? BYTE(10) : ch, current);
    }
    return text;
}

std::unique_ptr<CQVShape> CLayerConverter::Bitmap(const PhQVBitmap& record)
{
    // In 6.0 an index outside the list is damage and raises, whereas Bitmap70 keeps the shape and
    // leaves it without a picture. An entry that gives no image makes no shape at all.
    if (record.bitmapIndex < 0 || std::size_t(record.bitmapIndex) >= m_context.bitmaps.size())
        ThrowBadFormat();
    POINT origin{};
    std::unique_ptr<CDib> image = BitmapFromEntry(m_context.bitmaps[std::size_t(record.bitmapIndex)], origin);
    if (!image)
        return nullptr;
    // Stored top, left, bottom, right, in the coordinates of the bounds.
    const auto& s = record.sourceRect;
    const auto clampTo = [](LONG v, LONG limit) { return std::clamp<LONG>(v, 0, limit); };
    const LONG w = image->Width();
    const LONG h = image->Height();
    // The source is moved from the coordinates of the bounds to pixels of the image and kept
    // inside it. With bounds starting at left 10 and top 20, a stored 20, 10, 70, 110 becomes left
    // 0, top 0, right 100, bottom 50.
    const RECT source{clampTo(LONG(s[1]) - origin.x, w), clampTo(LONG(s[0]) - origin.y, h),
                      clampTo(LONG(s[3]) - origin.x, w), clampTo(LONG(s[2]) - origin.y, h)};
    LongRect placement;
    placement.SetPoints(Pt(record.bitmapCorners[0]), Pt(record.bitmapCorners[2]));
    return std::make_unique<CQVBitmap>(source, placement, std::move(image));
}

// The font of a dimension's or area label's text: by font id in 6.0, by name in 7.0.
LOGFONTA DimFont(const converter& fonts, const PhQVDimension& record, bool v70)
{
    LOGFONTA font = TextParams().font;
    if (!v70)
        font = RunFont(fonts, std::int16_t(record.dimFontId), std::int16_t(record.dimFontSize), 0, 0);
    else
        DimFontFromFile70(record.dimFontName, record.dimFontPoints, font);
    BringFontHeightIntoRange(font);
    return font;
}

void CLayerConverter::LayOut(CQVDimStr& text, const DimStandard* standard) const
{
    LayOutReadText(text, &m_context.doc, standard);
}

void CLayerConverter::DimText(CQVAssocDim& dim, const PhQVAssocDim& record, const LongPoint& anchor,
                              bool valueUnlessLabel, const PenModel& pen, const FillModel& fill)
{
    CQVDimStr* text = dim.GetDimStr();
    if (text == nullptr) {
        text = new CQVDimStr(true, nullptr);
        dim.SetDimStr(text);
    }
    text->SetPenModel(pen);
    text->SetFillModel(fill);
    TextParams params;
    params.font = DimFont(m_context.fonts, record, m_context.v70);
    text->ApplyTextParams(params, 0x01, nullptr);
    text->SetShapeHandle(0, anchor);
    const DimFormat& format = dim.format;
    // Chooses between label and stored value. Linear dimensions pass valueUnlessLabel: an empty
    // label then gives way to the value, and an empty value leaves the text as it was. Radial and
    // angular dimensions pass false, so a shown label is used even if it is empty, and otherwise
    // the stored value is, empty or not. A label has no tolerances, so they are cleared.
    if (format.labelShown && (!format.label.empty() || !valueUnlessLabel)) {
        text->value = format.label;
        text->tolerance1.clear();
        text->tolerance2.clear();
    } else if (!valueUnlessLabel || !record.valueText.empty()) {
        text->value = record.valueText;
        text->tolerance1 = record.tolerance1Text;
        text->tolerance2 = record.tolerance2Text;
    }
    LayOut(*text, &dim.standard);
    dim.RecalcDim(CDocMapper(&m_context.doc));
}

DimFormat FormatOf(const PhQVAssocDim& record, bool v70)
{
    DimFormat format = DimFormatFromFile(record.format);
    // The rounding sits in bits 8 to 11 of the flags: 0x0300 gives 3. The label is taken over in
    // 6.0 only if its flag is above 0, in 7.0 always.
    format.roundOff = std::int16_t((record.dimFlags >> 8) & 0x0F);
    if (record.labelFlag > 0 || v70)
        format.label = record.labelText;
    // A 7.0 linear dimension showing its label carries the label as its value text.
    if (v70 && format.labelShown && record.typeId >= kLineDimFirst && record.typeId <= kLineDimLast)
        format.label = record.valueText;
    return format;
}

std::unique_ptr<CQVShape> CLayerConverter::LinearDim(const PhQVLineDim& record, const PenModel& pen,
                                                     const FillModel& fill)
{
    // The kind is the distance of the record type from kLineDimFirst, so the record types and the
    // kinds of CQVLineDim must keep the same order. The record's rotation counts as a reference
    // angle only from kSlope on; the kinds before it use 0.
    const std::int32_t kind = std::int32_t(record.typeId - kLineDimFirst);
    const Fixed refAngle = kind >= CQVLineDim::kSlope ? AngleToFixed(record.rotation) : 0;
    auto dim =
        std::make_unique<CQVLineDim>(DimStandardFromFile(record.standard), FormatOf(record, m_context.v70),
                                     BYTE(pen.endMarks & 0x0F), BYTE(pen.endMarks >> 4), kind, refAngle);
    const auto& p = record.dimPoints;
    const auto handleAt = [&](int k) {
        LongPoint out;
        dim->GetShapeHandle(&out, k);
        return out;
    };
    // The handles must be set in this order, because 5, 6 and 7 may copy the one before. When
    // points 9 and 10 coincide, handle 5 falls on handle 4, and when 11 and 12 do, handle 6 falls
    // on handle 5. Handles 8 to 11 then take points 3 to 6.
    dim->SetShapeHandle(0, Pt(p[0]));
    dim->SetShapeHandle(1, Pt(p[1]));
    dim->SetShapeHandle(2, Pt(p[2]));
    dim->SetShapeHandle(3, Pt(p[7]));
    dim->SetShapeHandle(4, Pt(p[8]));
    dim->SetShapeHandle(5, Pt(p[9]) == Pt(p[10]) ? handleAt(4) : Pt(p[10]));
    dim->SetShapeHandle(6, Pt(p[11]) == Pt(p[12]) ? handleAt(5) : Pt(p[12]));
    dim->SetShapeHandle(7, handleAt(6));
    for (int k = 8; k <= 11; ++k)
        dim->SetShapeHandle(k, Pt(p[std::size_t(k - 5)]));
    DimText(*dim, record, Pt(p[2]), true, pen, fill);
    return dim;
}

std::unique_ptr<CQVShape> CLayerConverter::RadialDim(const PhQVLineDim& record, const PenModel& pen,
                                                     const FillModel& fill)
{
    const auto& p = record.dimPoints;
    const bool diameter = record.typeId == kDiameterDim;
    // Points 7 and 8 are a radius apart in a radial dimension and a full diameter apart in a
    // diameter dimension. CQVRadialDim is given a radius in both cases, so a distance of 200
    // becomes 100 for a diameter.
    Fixed radius = Distance(Pt(p[7]), Pt(p[8]));
    if (diameter)
        radius >>= 1;
    auto dim =
        std::make_unique<CQVRadialDim>(DimStandardFromFile(record.standard), FormatOf(record, m_context.v70),
                                       6, 6, diameter, Pt(p[0]), radius, Pt(p[2]));
    DimText(*dim, record, Pt(p[2]), false, pen, fill);
    return dim;
}

std::unique_ptr<CQVShape> CLayerConverter::AngularDim(const PhQVAngularDim& record, const PenModel& pen,
                                                      const FillModel& fill)
{
    const auto& p = record.dimPoints;
    auto dim = std::make_unique<CQVAngularDim>(DimStandardFromFile(record.standard),
                                               FormatOf(record, m_context.v70), 6, 6, true);
    // Pairs of handle and record point, as the two are numbered differently: handle 2 is point 4,
    // which is also the anchor of the text. Handles 6 and 7 have no point in the record and are
    // not set here.
    static constexpr int kPointOfHandle[][2] = {{0, 0}, {1, 1}, {2, 4},  {3, 2},   {4, 3}, {5, 5},
                                                {8, 7}, {9, 8}, {10, 9}, {11, 10}, {12, 6}};
    for (const auto& [handle, point] : kPointOfHandle)
        dim->SetShapeHandle(handle, Pt(p[std::size_t(point)]));
    DimText(*dim, record, Pt(p[4]), false, pen, fill);
    return dim;
}

std::unique_ptr<CQVShape> CLayerConverter::AreaLabel(const PhQVArea& record)
{
    // The owner comes first in the stream; a shape takes one label, and a label labels no label.
    const auto owner = m_shapesById.find(record.ownerId);
    if (owner == m_shapesById.end() || IsLabel(owner->second) || owner->second->GetAttachedLabel() != nullptr)
        return nullptr;
    CQVShape& shape = *owner->second;
    auto label = std::make_unique<CQVArea>((record.dimFlags & 1) != 0, &shape);
    TextParams params;
    params.font = DimFont(m_context.fonts, record, m_context.v70);
    label->ApplyTextParams(params, 0x01, nullptr);
    // A point of (0, 0) stands for no position, and the label then goes to the middle of its
    // owner's extents. Adding half the width to the left edge avoids summing two large
    // coordinates: left 10 and right 21 give 15.
    if (record.areaPoint.v != 0 || record.areaPoint.h != 0) {
        label->SetShapeHandle(0, Pt(record.areaPoint));
    } else {
        const LongRect& e = *shape.GetExtents();
        label->SetShapeHandle(0, {e.left + ((e.right - e.left) >> 1), e.top + ((e.bottom - e.top) >> 1)});
    }
    label->rotation = AngleToFixed(record.rotation);
    label->value = record.areaText;
    label->tolerance1.clear();
    label->tolerance2.clear();
    LayOut(*label);
    // The owner gets a plain pointer, while the label itself is returned and kept as an entry of
    // m_made like other shapes. From here on GetAttachedLabel is set, and a second label for this
    // owner is refused above.
    shape.SetAreaLabel(label.get());
    return label;
}

std::unique_ptr<CQVShape> CLayerConverter::DimLineText(const PhQVDimStr& record)
{
    const auto found = m_dimLinesById.find(record.ownerId);
    if (found == m_dimLinesById.end())
        return nullptr;
    CQVDimLine* line = found->second;
    // The line is taken out of the map before anything else is decided, so a second text naming
    // the same line finds nothing and makes no shape.
    m_dimLinesById.erase(found);
    if (line->GetAttachedLabel() != nullptr)
        return nullptr;
    auto text = std::make_unique<CQVDimStr>((record.dimFlags & 1) != 0, line);
    // Bit 0x10 has to be set before bit 0x08 counts: 0x18 gives above, 0x10 alone gives along, and
    // 0x08 alone is still horizontal.
    if ((record.dimFlags & 0x10) == 0)
        line->role = CQVDimLine::kHorizontal;
    else
        line->role = (record.dimFlags & 0x08) != 0 ? CQVDimLine::kAbove : CQVDimLine::kAlong;
    TextParams params;
    params.font = DimFont(m_context.fonts, record, m_context.v70);
    text->ApplyTextParams(params, 0x01, nullptr);
    DDBPoint anchor;
    // The file keeps the place as an anchor and an offset from it; the shape has one handle, which
    // takes their sum.
    anchor.v = record.anchor.v + record.offset.v;
    anchor.h = record.anchor.h + record.offset.h;
    text->SetShapeHandle(0, Pt(anchor));
    text->rotation = AngleToFixed(record.rotation);
    text->value = record.strText;
    text->tolerance1.clear();
    text->tolerance2.clear();
    LayOut(*text);
    line->SetAreaLabel(text.get());
    return text;
}

// Chooses the builder by record type. The static casts are sound only while LoadRecord creates the
// record class that belongs to each type, so a new type has to be added in both places. A null
// result means that the record makes no shape, and Read then goes on to the next one. Walls do not
// come here, since they need the attributes while they are being built.
std::unique_ptr<CQVShape> CLayerConverter::Convert(PhQVShape& record, PenModel& pen, const FillModel& fill)
{
    switch (record.typeId) {
    case kLine:
    case kLine2: {
        const auto& r = static_cast<const PhQVLine&>(record);
        return std::make_unique<CQVLineShape>(Pt(r.lineStart), Pt(r.lineEnd), r.lineKind);
    }
    case kPolygonFree:
    case kPolygon:
        return Polygon(static_cast<const PhQVPolygon&>(record), pen);
    case kRectCentred:
    case kRectCornered: {
        const auto& r = static_cast<const PhQVRectangle&>(record);
        auto rect = std::make_unique<CQVRectangle>(record.typeId == kRectCentred ? CQVRectangle::kCentred
                                                                                 : CQVRectangle::kCornered);
        for (int k = 0; k < 4; ++k)
            rect->SetShapeHandle(k, Pt(r.corners[std::size_t(k)]));
        return rect;
    }
    case kRndRect: {
        const auto& r = static_cast<const PhQVRndRectangle&>(record);
        const std::int32_t corner = r.cornerKind == 1   ? CQVRndRectangle::kScaledCorners
                                    : r.cornerKind == 2 ? CQVRndRectangle::kRoundCorners
                                                        : CQVRndRectangle::kEllipticalCorners;
        auto rect = std::make_unique<CQVRndRectangle>(corner);
        for (int k = 0; k < 4; ++k)
            rect->SetShapeHandle(k, Pt(r.corners[std::size_t(k)]));
        const LongPoint radii = Pt(r.cornerRadii);
        // The record's pair is twice the radii of the shape, so a stored 40 becomes 20.
        rect->radii = {radii.x >> 1, radii.y >> 1};
        return rect;
    }
    case kFreeSpline:
        return Spline(static_cast<const PhQVSplineShape&>(record), kPolySmoothFreehand);
    case kPolySpline:
        return Spline(static_cast<const PhQVSplineShape&>(record), kPolySmoothPolygon);
    case kCircle:
        return Circle(static_cast<const PhQVCircle&>(record));
    case kArc1:
    case kArc2:
    case kArc3:
        return Arc(static_cast<const PhQVArc&>(record));
    case kEllipse:
        return Ellipse(static_cast<const PhQVEllipse&>(record));
    case kBezier: {
        const auto& r = static_cast<const PhQVBezierShape&>(record);
        const int m = int(r.points.size());
        // Four points are the least that make one Bézier segment.
        if (m < 4)
            return nullptr;
        auto bezier = std::make_unique<CQVBezierShape>(m);
        for (int k = 0; k < m; ++k)
            bezier->SetShapeHandle(k, Pt(r.points[std::size_t(k)]));
        if (m_context.v70)
            bezier->SetClosed(r.closed != 0);
        return bezier;
    }
    case kCubic: {
        const auto& r = static_cast<const PhQVBezierShape&>(record);
        const std::size_t segments = (r.points.size() - 1) / 3;
        // The list is a first point and three more for each segment, so every third point is a
        // vertex. Ten points are 3 segments: an open curve has the 4 vertices at 0, 3, 6 and 9,
        // while a closed one ends where it began and has the 3 at 0, 3 and 6.
        const std::size_t n = segments + (r.closed != 0 ? 0 : 1);
        if (n < 2)
            return nullptr;
        auto cubic = std::make_unique<CQVCubicShape>(int(n), r.closed != 0);
        for (std::size_t k = 0; k < n; ++k)
            cubic->SetShapeHandle(int(k), Pt(At(r.points, 3 * k)));
        return cubic;
    }
    case kText:
        if (m_context.v70)
            return Text70(static_cast<const PhQVText&>(record));
        return Text(static_cast<const PhQVText&>(record));
    case kBitmap:
        if (m_context.v70)
            return Bitmap70(static_cast<const PhQVBitmap&>(record));
        return Bitmap(static_cast<const PhQVBitmap&>(record));
    case kGroup:
        return std::make_unique<CQVGroupShape>();
    case kMetaPoly:
        return std::make_unique<CQVMetaPolyShape>();
    case kRadialDim:
    case kDiameterDim:
        return RadialDim(static_cast<const PhQVLineDim&>(record), pen, fill);
    case kCenterDim: {
        const auto& r = static_cast<const PhQVCenterDim&>(record);
        auto mark = std::make_unique<CQVCenterDim>(DimStandardFromFile(r.standard),
                                                   FormatOf(r, m_context.v70), Pt(r.centre),
                                                   FileToFixed(r.markSize[1]), FileToFixed(r.markSize[0]));
        mark->RecalcDim(CDocMapper(&m_context.doc));
        return mark;
    }
    case kAngularDim:
        return AngularDim(static_cast<const PhQVAngularDim&>(record), pen, fill);
    case kDimLine: {
        const auto& r = static_cast<const PhQVDim&>(record);
        auto line = std::make_unique<CQVDimLine>(Pt(r.lineStart), Pt(r.lineEnd), CQVDimLine::kHorizontal);
        // Registered here so that a text record that comes later can find its line; a text that
        // comes before its line makes no shape.
        m_dimLinesById[r.objectId] = line.get();
        return line;
    }
    case kArea:
        return AreaLabel(static_cast<const PhQVArea&>(record));
    case kDimStr:
        return DimLineText(static_cast<const PhQVDimStr&>(record));
    case kParallelLine: {
        const auto& r = static_cast<const PhQVParallelLine&>(record);
        return std::make_unique<CQVParallelLine>(Pt(r.parallelPoints[0]), Pt(r.parallelPoints[3]),
                                                 ParallelFromFile(r.parallel));
    }
    case kParallelPolygon: {
        const auto& r = static_cast<const PhQVParallelPolygon&>(record);
        // Three points a vertex: the two sides, then the vertices themselves.
        const std::size_t n = r.points.size() / 3;
        if (n < 2)
            return nullptr;
        auto polygon =
            std::make_unique<CQVParallelPolygon>(int(n), r.closed != 0, ParallelFromFile(r.parallel));
        // Only the last third of the list is used, since the sides follow from the vertices and
        // the parallel attributes. Twelve points are 4 vertices, stored at 8 to 11.
        for (std::size_t k = 0; k < n; ++k)
            polygon->SetShapeHandle(int(k), Pt(r.points[2 * n + k]));
        return polygon;
    }
    case kLineDimHorizontal:
    case kLineDimVertical:
    case kLineDimSlope:
    case kLineDimPerpendicular:
        return LinearDim(static_cast<const PhQVLineDim&>(record), pen, fill);
    default:
        // A hatch makes no shape.
        return nullptr;
    }
}

std::unique_ptr<CQVShape> CLayerConverter::Text70(const PhQVText& record)
{
    auto text = std::make_unique<CQVText>(record.textFlag != 0 ? CQVText::kFrame : CQVText::kAnchor);
    for (int k = 0; k < 4; ++k)
        text->SetShapeHandle(k, Pt(record.textCorners[std::size_t(k)]));
    // Starts from the parameters the new text already has and changes only the horizontal
    // alignment. They must be set before the RTF is read, because the reader is handed the text's
    // own parameters and works on them.
    TextParams params = text->textParams;
    params.hAlign = BYTE(record.textShort == -1 ? 2 : (record.textShort == 1 ? 1 : 0));
    text->SetTextParams(params);
    // The RTF up to its first zero byte.
    const std::string_view rtf(record.textBytes.c_str());
    ReadStyledTextRtf(rtf, text->styledText, text->textParams);
    return text;
}

std::unique_ptr<CQVShape> CLayerConverter::Bitmap70(const PhQVBitmap& record)
{
    // An index outside the image table, or an image that did not decode: no picture.
    std::unique_ptr<CDib> image;
    if (record.bitmapIndex >= 0 && std::size_t(record.bitmapIndex) < m_context.bitmaps.size()) {
        // The image is copied because the context keeps its list, and several records may name the
        // same entry.
        if (const auto& decoded = m_context.bitmaps[std::size_t(record.bitmapIndex)].image)
            image = std::make_unique<CDib>(*decoded);
    }
    const auto& s = record.sourceRect;
    // The file's order is top, left, bottom, right, while a RECT starts with left. Without an
    // image there is no size to keep within, so the rectangle stays as stored.
    RECT source{s[1], s[0], s[3], s[2]};
    if (image) {
        const auto clampTo = [](LONG v, LONG limit) { return std::clamp<LONG>(v, 0, limit); };
        source = {clampTo(source.left, image->Width()), clampTo(source.top, image->Height()),
                  clampTo(source.right, image->Width()), clampTo(source.bottom, image->Height())};
    }
    LongRect placement;
    placement.SetPoints(Pt(record.bitmapCorners[0]), Pt(record.bitmapCorners[2]));
    return std::make_unique<CQVBitmap>(source, placement, std::move(image));
}

// Two segments run the same way when both are level, both upright, or their slopes differ by
// less than 0.00001 (exact comparisons with 0, as the walls' writer makes them).
bool Parallel(const DDBPoint& a0, const DDBPoint& a1, const DDBPoint& b0, const DDBPoint& b1)
{
    const double dv = a0.v - a1.v;
    const double dh = a0.h - a1.h;
    const double ev = b0.v - b1.v;
    const double eh = b0.h - b1.h;
    // The tests for 0 also keep the divisions below from dividing by zero. Direction does not
    // matter, because a segment run backwards has the same ratio: differences of (1, 2) and (-2,
    // -4) both give 2.
    if (dv == 0)
        return ev == 0;
    if (dh == 0)
        return eh == 0;
    if (ev == 0)
        return false;
    return std::abs(dh / dv - eh / ev) < 0.00001;
}

// Builds a wall as one or more parallel lines or polygons. Without segments the points are one
// open polygon in list order; with segments the walk below collects chains of joined segments, and
// finish turns each chain into a piece.
std::unique_ptr<CQVShape> CLayerConverter::Wall(const PhQVWall& record, const Attributes& attributes)
{
    const auto& points = record.wallPoints;
    const auto point = [&](std::int32_t index) -> const DDBPoint& {
        if (index < 0)
            ThrowBadFormat();
        return At(points, std::size_t(index));
    };
    const ParallelAttr parallel = ParallelFromFile(record.wallParallel, true);
    const std::size_t count = record.segments.size();
    if (count == 0) {
        if (points.size() < 2)
            return nullptr;
        auto polygon = std::make_unique<CQVParallelPolygon>(int(points.size()), false, parallel);
        for (std::size_t k = 0; k < points.size(); ++k)
            polygon->SetShapeHandle(int(k), Pt(points[k]));
        return polygon;
    }
    // Tests the indices of all segments first, so that a damaged record raises before any piece is
    // built.
    for (const PhQVWall::Segment& s : record.segments) {
        point(s.start);
        point(s.end);
    }
    // Walk the segments into chains of points; a chain ends where a segment does not start at
    // the previous one's end. A segment parallel to the previous one trades places with the
    // next one, once, and the walk goes on with the segment now in its place: walking again
    // from the first segment would rebuild the same chain and pieces up to here, so the walk
    // stays linear in the number of segments.
    std::vector<PhQVWall::Segment> segments = record.segments;
    // Records which places have made their exchange. Without it, two or more parallel segments in
    // a row could trade places for ever.
    std::vector<bool> moved(count, false);
    std::vector<std::unique_ptr<CQVShape>> pieces;
    // Holds pointers into the record's own points, which do not change during the walk, so they
    // stay good until finish has used them.
    std::vector<const DDBPoint*> chain;
    std::optional<PhQVWall::Segment> previous;
    const auto finish = [&] {
        // The walk stores only the start of each segment, so the end of the last one is added
        // here. A chain with a single point left makes no piece.
        if (previous)
            chain.push_back(&point(previous->end));
        const std::size_t n = chain.size();
        std::unique_ptr<CQVShape> piece;
        if (n == 2 && count == 1) {
            piece = std::make_unique<CQVParallelLine>(Pt(*chain[0]), Pt(*chain[1]), parallel);
        } else if (n >= 2) {
            // Closed is decided by equal coordinates, not by equal indices. Four segments round a
            // square give 5 points, of which the last repeats the first, so the polygon is closed
            // and has 4 vertices.
            const bool closed = chain.back()->v == chain.front()->v && chain.back()->h == chain.front()->h;
            const std::size_t vertices = closed ? n - 1 : n;
            if (vertices >= 2) {
                auto polygon = std::make_unique<CQVParallelPolygon>(int(vertices), closed, parallel);
                for (std::size_t k = 0; k < vertices; ++k)
                    polygon->SetShapeHandle(int(k), Pt(*chain[k]));
                piece = std::move(polygon);
            }
        }
        chain.clear();
        if (piece) {
            // The pieces need their attributes here, because Read applies them only to the shape
            // that is returned, which may be a group.
            Apply(*piece, attributes);
            pieces.push_back(std::move(piece));
        }
    };
    // The loop makes one step more than there are segments; that step only serves to finish the
    // last chain. Take segments 0-1, 1-2 and 3-4, the first two at a right angle: the chain holds
    // 0 and 1, the third does not start at 2, so finish adds 2 and makes a piece. The chain starts
    // again with 3, and the extra step adds 4 and makes the second piece.
    for (std::size_t i = 0; i <= count;) {
        const PhQVWall::Segment s = segments[std::min(i, count - 1)];
        // A segment from a point to itself adds nothing to the chain, but it becomes the previous
        // one, so the next segment is compared with it.
        if (i < count && s.start == s.end) {
            previous = s;
            ++i;
            continue;
        }
        if (previous && i + 1 < count && !moved[i] &&
            Parallel(point(previous->start), point(previous->end), point(s.start), point(s.end))) {
            std::swap(segments[i], segments[i + 1]);
            moved[i] = true;
            continue;
        }
        if (i < count && (!previous || s.start == previous->end)) {
            chain.push_back(&point(s.start));
            previous = s;
            ++i;
            continue;
        }
        finish();
        chain.push_back(&point(s.start));
        previous = s;
        ++i;
    }
    if (pieces.empty())
        return nullptr;
    // One piece stands for itself; several make a group, the later ones in front.
    if (pieces.size() == 1)
        return std::move(pieces.front());
    auto group = std::make_unique<CQVGroupShape>();
    // release hands each piece to the group, which holds it from then on. Assemble recognises such
    // a group by its members and keeps it although no record names it as parent.
    for (std::unique_ptr<CQVShape>& piece : pieces)
        group->AddHead(piece.release());
    group->UpdateExtents();
    return group;
}

void CLayerConverter::Apply(CQVShape& shape, const Attributes& a)
{
    const PhQVShape& record = a.record;
    // A copy, because the round pen set below must not reach the PenModel that other pieces of the
    // same wall still use.
    PenModel pen = a.pen;
    if (record.objectInfoFlag != 0)
        shape.SetValueStrings(a.trailer.info);
    if (shape.GetFillModel() != nullptr)
        shape.SetFillModel(a.fill);
    // In a text record the two bits are its vertical alignment.
    if (record.typeId != kText && ((record.shapeFlags >> PhQVShape::kPenStyleShift) & 3) == 1)
        pen.SetRoundPen();
    shape.CopyPenModel(pen);
    shape.locked = (record.shapeFlags & PhQVShape::kLocked) != 0;
    shape.rotation = AngleToFixed(record.rotation);
    DDBPoint datum;
    datum.v = record.datumV;
    datum.h = record.datumH;
    shape.SetDatum(Pt(datum));
    // A group read from a record has no members yet, so its extents wait until Assemble has filled
    // it. A wall's group has updated its own already.
    if (dynamic_cast<const CQVGroupShape*>(&shape) == nullptr)
        shape.UpdateExtents();
}

void CLayerConverter::Read(archive& ar, CLayer& layer)
{
    const std::uint64_t count = ar.ReadU64();
    // The count comes from the file, so it is checked against the smallest size a record can have
    // before memory is reserved for it.
    ar.CheckCount(count, kRecordHeadBytes);
    m_made.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        RecordTrailer trailer;
        std::unique_ptr<PhQVShape> record = LoadRecord(ar, trailer);
        PenModel pen = PenFromFile(record->pen);
        FillModel fill;
        if (auto* fillRecord = dynamic_cast<const PhQVFillShape*>(record.get()))
            FillFromFile(fillRecord->fill, fill);
        // Made before the shape is built, because Wall needs it. It refers to pen and does not
        // copy it, so what Convert changes in the pen is seen by Apply.
        const Attributes attributes{*record, trailer, pen, fill};
        std::unique_ptr<CQVShape> shape = record->typeId == kWall
                                              ? Wall(static_cast<const PhQVWall&>(*record), attributes)
                                              : Convert(*record, pen, fill);
        // A record without a shape is forgotten entirely: labels that name it find no owner, and
        // Assemble does not see it as a parent.
        if (!shape)
            continue;
        Apply(*shape, attributes);
        m_shapesById[record->objectId] = shape.get();
        Made made;
        made.objectId = record->objectId;
        made.parentId = record->parentId;
        made.metaMember = (record->shapeFlags & PhQVShape::kMetaPolyMember) != 0;
        if (const auto* meta = dynamic_cast<const PhQVMetaPoly*>(record.get()); meta && m_context.v70)
            made.memberIds = meta->members;
        made.shape = std::move(shape);
        m_made.push_back(std::move(made));
    }
    Assemble(layer);
    layer.BringShapesIntoDrawableRange();
}

// The steps depend on each other. Meta-polygons come first, since merged members must not join
// groups; empty meta-polygons are then dropped, groups are filled and empty ones dropped from the
// inside out, and labels of dropped shapes follow. Until the hand-over at the end the sets and
// maps hold only plain pointers, and m_made still owns the shapes.
void CLayerConverter::Assemble(CLayer& layer)
{
    // The identities of groups and meta-polygons; a later record with the same identity
    // replaces the earlier one.
    std::unordered_map<std::int64_t, CQVGroupShape*> groups;
    std::unordered_map<std::int64_t, CQVMetaPolyShape*> metaPolys;
    for (const Made& m : m_made) {
        if (auto* g = dynamic_cast<CQVGroupShape*>(m.shape.get()))
            groups[m.objectId] = g;
        else if (auto* mp = dynamic_cast<CQVMetaPolyShape*>(m.shape.get()))
            metaPolys[m.objectId] = mp;
    }

    // Meta-polygons take the edges of the open members that meet their outline, in repeated
    // passes in record order; members never taken stay shapes of the layer. Labelled shapes,
    // labels, groups and meta-polygons are never merged away.
    std::unordered_set<const CQVShape*> merged;
    std::unordered_map<CQVMetaPolyShape*, std::vector<CQVShape*>> metaMembers;
    for (const Made& m : m_made) {
        if (!m.metaMember || m.parentId == 0)
            continue;
        const auto meta = metaPolys.find(m.parentId);
        CQVShape* s = m.shape.get();
        if (meta == metaPolys.end() || s->IsClosed() || IsLabel(s) || s->GetAttachedLabel() != nullptr ||
            dynamic_cast<CQVGroupShape*>(s) != nullptr || dynamic_cast<CQVMetaPolyShape*>(s) != nullptr)
            continue;
        metaMembers[meta->second].push_back(s);
    }
    if (m_context.v70) {
        // 7.0: the members in the order the meta-polygon lists them (a record may come before
        // its meta-polygon's); one without a place in the list stays a shape of the layer. One
        // pass: the members from the first that does not attach on stay shapes of the layer.
        std::unordered_map<const CQVShape*, std::int64_t> idOf;
        std::unordered_map<const CQVMetaPolyShape*, const std::vector<std::uint64_t>*> listOf;
        for (const Made& m : m_made) {
            idOf[m.shape.get()] = m.objectId;
            // Only the meta-polygon that kept its identity gets a list; members were gathered
            // above for those alone, so the lookup below finds a list for each.
            if (auto* mp = dynamic_cast<CQVMetaPolyShape*>(m.shape.get()); mp && metaPolys[m.objectId] == mp)
                listOf[mp] = &m.memberIds;
        }
        for (auto& [meta, list] : metaMembers) {
            const std::vector<std::uint64_t>& ids = *listOf[meta];
            std::vector<CQVShape*> slots(ids.size(), nullptr);
            for (CQVShape* s : list) {
                // Searches from the back and fills one place for each shape, which settles
                // repeated identities: if the list has 7 twice and two shapes have that identity,
                // the first shape takes the later place and the second the earlier one.
                for (std::size_t k = ids.size(); k-- > 0;) {
                    if (slots[k] == nullptr && ids[k] == std::uint64_t(idOf[s])) {
                        slots[k] = s;
                        break;
                    }
                }
            }
            for (CQVShape* s : slots) {
                if (s == nullptr)
                    continue;
                if (!meta->AppendShapeEdges(s))
                    break;
                merged.insert(s);
            }
            meta->UpdateExtents();
        }
        // Emptied so that the 6.0 loop below does not offer the remaining members again in
        // repeated passes.
        metaMembers.clear();
    }
    for (auto& [meta, list] : metaMembers) {
        bool progress = true;
        // A member can be refused only because the edge it joins has not been added yet. With
        // members A, C and B, where C meets only B, the first pass takes A and B and the second
        // takes C. A pass that takes nothing ends the loop, so it cannot run for ever.
        while (!list.empty() && progress) {
            progress = false;
            for (auto it = list.begin(); it != list.end();) {
                if (meta->AppendShapeEdges(*it)) {
                    merged.insert(*it);
                    it = list.erase(it);
                    progress = true;
                } else {
                    ++it;
                }
            }
        }
        meta->UpdateExtents();
    }
    // A meta-polygon that took no edge is dropped, and so is one whose identity a later one took.
    std::unordered_set<const CQVShape*> dropped;
    // No member is lost here: a meta-polygon without edges has merged nothing, and one whose
    // identity was taken over was never offered a member.
    for (const Made& m : m_made)
        if (auto* meta = dynamic_cast<CQVMetaPolyShape*>(m.shape.get());
            meta != nullptr && (meta->GetNumShapeEdges() == 0 || metaPolys[m.objectId] != meta))
            dropped.insert(meta);

    // Group membership by parent identity. A membership that would make a group hold itself
    // is refused: the shape then stays a shape of the layer. Labels stay beside their owners.
    std::unordered_map<const CQVShape*, CQVGroupShape*> parentOf;
    std::unordered_map<CQVGroupShape*, std::vector<CQVShape*>> members;
    for (const Made& m : m_made) {
        CQVShape* s = m.shape.get();
        if (m.metaMember || m.parentId == 0 || merged.count(s) != 0 || dropped.count(s) != 0 || IsLabel(s))
            continue;
        const auto found = groups.find(m.parentId);
        if (found == groups.end())
            continue;
        CQVGroupShape* g = found->second;
        bool cycle = false;
        // Walks from the intended group up through its parents, looking for the shape itself. If
        // group 5 names 6 as parent and 6 names 5, the first membership is accepted and the second
        // is refused, because the walk from 5 arrives at 6. Since each link is tested before it is
        // added, the links never form a ring and the walk ends.
        for (const CQVShape* up = g; up != nullptr && !cycle;) {
            cycle = up == s;
            const auto it = parentOf.find(up);
            up = it == parentOf.end() ? nullptr : it->second;
        }
        if (cycle)
            continue;
        parentOf[s] = g;
        members[g].push_back(s);
    }
    // Innermost groups first, so that a group left empty is gone before its own group counts it.
    const auto depth = [&](const CQVShape* s) {
        // Counts the groups above a shape: 0 for one directly in the layer, 2 for one inside a
        // group that is itself in a group.
        int d = 0;
        for (auto it = parentOf.find(s); it != parentOf.end(); it = parentOf.find(it->second))
            ++d;
        return d;
    };
    std::vector<CQVGroupShape*> order;
    for (const Made& m : m_made)
        if (auto* g = dynamic_cast<CQVGroupShape*>(m.shape.get()))
            order.push_back(g);
    // The sort is stable, so groups of equal depth stay in record order and the result does not
    // vary from run to run.
    std::stable_sort(order.begin(), order.end(),
                     [&](const CQVShape* a, const CQVShape* b) { return depth(a) > depth(b); });
    for (CQVGroupShape* g : order) {
        std::vector<CQVShape*>& list = members[g];
        // Inner groups have had their turn, so an inner group found empty is already in dropped. A
        // group that held nothing else is then empty as well and is dropped in the same pass.
        std::erase_if(list, [&](const CQVShape* s) { return dropped.count(s) != 0; });
        // A wall's group holds its pieces already.
        if (list.empty() && g->GetMembers().empty())
            dropped.insert(g);
    }
    // A dropped shape takes its label with it.
    for (const Made& m : m_made)
        if (dropped.count(m.shape.get()) != 0 && m.shape->GetAttachedLabel() != nullptr)
            dropped.insert(m.shape->GetAttachedLabel());

    // Hand the shapes over: members go to their group's head in record order (the last member
    // ends up first), the rest to the layer with the first record's shape at the back; merged
    // and dropped shapes are deleted with the converter.
    std::vector<CQVShape*> recordOrder;
    std::unordered_map<CQVShape*, std::unique_ptr<CQVShape>> owned;
    for (Made& m : m_made) {
        recordOrder.push_back(m.shape.get());
        // The key is still the real address, because std::move by itself moves nothing; the
        // pointer changes hands when the map's entry is made. From here on the shapes must be
        // reached through recordOrder and owned, since the pointers in m_made are null.
        owned.emplace(m.shape.get(), std::move(m.shape));
    }
    for (CQVGroupShape* g : order) {
        if (dropped.count(g) != 0)
            continue;
        // A record has one parent, so a shape stands in at most one list and is released once.
        // What is left in owned afterwards belongs to the layer or is deleted.
        for (CQVShape* s : members[g])
            g->AddHead(owned[s].release());
        // Inner groups come first in order, so their extents are up to date when the group around
        // them computes its own.
        g->UpdateExtents();
    }
    // Room is made before any shape is released, so in a layer that starts empty push_back does
    // not have to allocate while a released shape has no owner.
    layer.m_shapes.reserve(recordOrder.size());
    for (auto it = recordOrder.rbegin(); it != recordOrder.rend(); ++it) {
        std::unique_ptr<CQVShape>& holder = owned[*it];
        // The holder is null for a shape that went into a group.
        if (holder && merged.count(*it) == 0 && dropped.count(*it) == 0)
            layer.m_shapes.push_back(holder.release());
    }
}

} // namespace

std::unique_ptr<CDib> BitmapFromEntry(const BitmapListEntry& item, POINT& boundsOrigin)
{
    if (!item.chunk)
        return nullptr;
    const PhBitmapChunk& c = *item.chunk;
    const std::int32_t top = c.bounds[0];
    const std::int32_t left = c.bounds[1];
    // The subtraction is done in 64 bits, so that bounds far apart cannot overflow. The origin is
    // set before the size is tested and is therefore valid even when no image is returned.
    const std::int64_t w = std::int64_t(c.bounds[3]) - left;
    const std::int64_t h = std::int64_t(c.bounds[2]) - top;
    boundsOrigin = {left, top};
    if (w <= 0 || h <= 0)
        return nullptr;
    if (w * h > kMaxBitmapPixels)
        ThrowBadFormat();
    // Plain bitmaps are 1 bit deep; pixel maps of an unknown depth are read as 32 bits.
    int depth = c.pixMap ? c.pixelSize : 1;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        depth = 32;
    // The upper two bits of the row length are not part of the number, so 0x8010 means 16 bytes.
    const std::size_t stride = std::uint16_t(c.rowBytes) & 0x3FFF;
    // These two tests are what allows the loops below to read without checks. A row must hold all
    // its pixels, so 10 pixels of 4 bits need 40 bits or 5 bytes, and the data must hold all the
    // rows.
    if (std::size_t(w) * std::size_t(depth) > stride * 8 || std::size_t(h) * stride > c.pixels.size())
        ThrowBadFormat();

    const auto row = [&](std::int64_t y) { return c.pixels.data() + std::size_t(y) * stride; };
    if (!c.pixMap) {
        auto image = std::make_unique<CDib>(LONG(w), LONG(h), WORD(1));
        // A set bit is black in the file, so the table has white at 0 and black at 1.
        const RGBQUAD colours[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
        image->SetColorTable(0, 2, colours);
        // The leftmost pixel is in the highest bit of a byte: x = 10 is bit 5 of byte 1.
        for (std::int64_t y = 0; y < h; ++y)
            for (std::int64_t x = 0; x < w; ++x)
                image->SetPixel(LONG(x), LONG(y), (row(y)[x >> 3] >> (7 - (x & 7))) & 1);
        return image;
    }
    // Colour table: an 8-byte head, then 8-byte entries of a value and three 16-bit channels.
    std::vector<DWORD> table;
    if (depth <= 8) {
        // Colours are taken in the order of the entries, and the value in front of each is not
        // used. Only the high byte of a channel is kept, which comes first in the file. An
        // incomplete entry at the end is left out.
        for (std::size_t at = 8; at + 8 <= c.colourTable.size(); at += 8)
            table.push_back(DWORD(c.colourTable[at + 2]) << 16 | DWORD(c.colourTable[at + 4]) << 8 |
                            c.colourTable[at + 6]);
    }
    auto image = std::make_unique<CDib>(LONG(w), LONG(h), WORD(32));
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* r = row(y);
        for (std::int64_t x = 0; x < w; ++x) {
            DWORD value = 0;
            if (depth == 32) {
                // The stored value is used whole, its top byte included, whereas the other depths
                // set the top byte to 255.
                value = ReadBig32(r + 4 * x);
            } else if (depth == 16) {
                const unsigned v = ReadBig16(r + 2 * x);
                // Widens 5 bits to 8 by repeating the upper bits below, so that the full range is
                // reached: 31 becomes 255 and 16 becomes 132. A plain shift would make white 248.
                const auto five = [](unsigned f) { return DWORD(f << 3 | f >> 2); };
                value = 0xFF000000u | five((v >> 10) & 31) << 16 | five((v >> 5) & 31) << 8 | five(v & 31);
            } else {
                const std::size_t bit = std::size_t(x) * std::size_t(depth);
                // Pixels are packed from the high end of each byte. At 4 bits x = 3 starts at bit
                // 12, so it is the low half of byte 1. An index past the colour table gives opaque
                // black.
                const unsigned index = (r[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
                value = 0xFF000000u | (index < table.size() ? table[index] : 0);
            }
            image->SetPixel(LONG(x), LONG(y), value);
        }
    }
    return image;
}

// The ratio is set before anything is read, since the archive applies it to scaled values as they
// pass. The converter lives for this one statement, and shapes it has not handed over are deleted
// with it. An exception while records are read leaves the layer as it was, because shapes reach it
// only at the end of Assemble.
void ReadLayerStream(std::span<const std::uint8_t> stream, std::int32_t ratioNum, std::int32_t ratioDen,
                     const LayerImportContext& context, CLayer& layer)
{
    archive ar(nullptr, context.v70);
    ar.SetRatio(ratioNum, ratioDen);
    ar.SetBlock(stream);
    CLayerConverter(context).Read(ar, layer);
}

} // namespace formatQV60
