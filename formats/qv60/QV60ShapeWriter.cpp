// The version-6.0 records of every shape class: each class fills the record of its kind from
// its own data and writes it, with its trailer, into the layer's object stream; groups and
// meta-polygons write their members after themselves. Lengths are file units (Fixed / 18350.08)
// before the archive applies the layer's scale; angles are degrees.

#include "formats/qv60/QV60ShapeWriter.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "document/Layer.h"
#include "formats/qv60/QV60Convert.h"
#include "formats/qv60/QV60Records.h"
#include "formats/qv60/QV60SplineCurve.h"
#include "geometry/Angle.h"
#include "geometry/DocZoom.h"
#include "geometry/PlaneGeometry.h"
#include "geometry/SmoothOutline.h"
#include "geometry/drawing/DrawDocument.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"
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
#include "shapes/ShapeDocument.h"
#include "text/StyledTextRtf.h"
#include "text/rtf/RtfStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>

namespace {

// Turns a layer's shapes into file records. WriteLayerRecords walks the layer from the last shape
// to the first, points the converter at a memory buffer and calls WriteQV60 or WriteQV70 by the
// converter's version. A shape's writer builds its record as a local, fills the common part
// through PutBase, adds its own fields and ends in Store, whose count of records is summed on the
// way back. The converter carries the state between them: the current parent, the meta-polygon
// flag, the set of written shapes and the output file. PutBase assigns rotation, pen and flags, so
// a writer that needs other values there sets them after it.
constexpr std::uint8_t kMarked = 0x81;
constexpr std::uint8_t kSidePoint = 0x90;
// Given to one point alone, the seventh of an angular dimension, from which the directions of its
// two sides are measured.
constexpr std::uint8_t kVertexPoint = 0x91;
// Limits the item count that a text passes to Store, not its runs: a text of 450 runs puts 450
// into the record and passes 400.
constexpr std::size_t kMaxRunCharsets = 400;

formatQV60::DDBPoint Marked(const LongPoint& p)
{
    return formatQV60::ToDDBPoint(p, kMarked);
}

// Fixed angles have 16 fraction bits, so 5898240 is 90 degrees.
double Degrees(Fixed angle)
{
    return double(angle) / 65536.0;
}

// Keeps the low 16 bits and wraps instead of clamping: 70000 becomes 4464 and 40000 becomes
// -25536.
std::int16_t Low16(std::int64_t v)
{
    return std::int16_t(std::uint16_t(std::uint64_t(v)));
}

// The shape's pen and datum, identity, flags and object information (every record's part).
void PutBase(formatQV60::converter& conv, CQVShape& shape, formatQV60::PhQVShape& r)
{
    r.objectId = conv.ObjectId(&shape);
    // The parent is converter state, not a property of the shape; ParentScope sets it while the
    // members of a group or meta-polygon are written.
    r.parentId = conv.ObjectId(conv.currentParent);
    r.rotation = Degrees(shape.rotation);
    r.areaLabelFlag = dynamic_cast<const CQVArea*>(shape.GetAttachedLabel()) != nullptr ? 1 : 0;
    r.propListMode = 0;
    // A class may supply its own pen model; the shape's pen member stands in when it returns null.
    const PenModel* pen = shape.GetPenModel();
    if (pen == nullptr)
        pen = &shape.pen;
    r.pen = PenToFile(*pen, conv, conv.dashTable);
    std::int32_t flags = 0;
    // Two bits of the pen's style move up four places, 0x40 to 0x400 and 0x80 to 0x800.
    // CQVText::WriteQV60 clears both and uses them for something else.
    if (pen->style & 0x40)
        flags |= 0x400;
    if (pen->style & 0x80)
        flags |= 0x800;
    if (shape.datumType == kDatumCentre)
        flags |= formatQV60::PhQVShape::kDatumMinus2;
    else if (shape.datumType == kDatumFree)
        flags |= formatQV60::PhQVShape::kDatumMinus1;
    if (shape.locked)
        flags |= formatQV60::PhQVShape::kLocked;
    if (conv.parentIsMetaPoly)
        flags |= formatQV60::PhQVShape::kMetaPolyMember;
    r.shapeFlags = flags;
    LongPoint datum;
    shape.GetDatum(&datum);
    r.datumV = formatQV60::FixedToFile(datum.y);
    r.datumH = formatQV60::FixedToFile(datum.x);
    r.objectInfoFlag = shape.HasInfo() ? 1 : 0;
    ++conv.objectCounter;
    // WriteLayerRecords looks here to learn whether a label's owner has been written. The entry is
    // made for members of groups too, since they also pass through PutBase.
    conv.written.insert(&shape);
}

void PutFill(formatQV60::converter& conv, const FillModel* fill, formatQV60::PhQVFillShape& r)
{
    // A shape without a fill model gets a default-constructed fill, so the record's fill is
    // assigned in either case.
    r.fill = FillToFile(fill != nullptr ? *fill : FillModel(), conv);
}

void PutFillBase(formatQV60::converter& conv, CQVShape& shape, formatQV60::PhQVFillShape& r)
{
    PutBase(conv, shape, r);
    PutFill(conv, shape.GetFillModel(), r);
}

// The record, its trailer (object information, the attached label, extraItems run items) and
// its length; one record.
int Store(formatQV60::converter& conv, CQVShape& shape, formatQV60::PhQVShape& r, std::int32_t extraItems = 0)
{
    const CQVDimStr* label = shape.GetAttachedLabel();
    // The count reaches StoreRecord as converter state, not as an argument, and goes back to 0
    // straight after the call so that it does not outlive this record.
    conv.extraItemCount = extraItems;
    StoreRecord(conv, r, shape.GetInfo(), label != nullptr ? conv.ObjectId(label) : 0);
    conv.extraItemCount = 0;
    // One record was written; groups and meta-polygons add these ones up into their own result.
    return 1;
}

// A font's table id and size in points.
void PutFont(formatQV60::converter& conv, const LOGFONTA& font, std::int32_t& id, std::int32_t& size)
{
    // The face name may fill the whole array without a terminator, so the length is bounded by
    // LF_FACESIZE.
    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    id = conv.FontId(face, font.lfCharSet);
    size = formatQV60::FontHeightToPoints(font.lfHeight);
}

// The font of a dimension's or label's text: its table id and size (6.0), or its face and
// the size as a float (7.0).
void PutFont(formatQV60::converter& conv, const LOGFONTA& font, formatQV60::PhQVDimension& r)
{
    if (!conv.IsV70()) {
        PutFont(conv, font, r.dimFontId, r.dimFontSize);
        return;
    }
    r.dimFontName.assign(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    r.dimFontPoints = float(formatQV60::FontHeightToPoints(font.lfHeight));
}

// The records of a member of a group or meta-polygon, in the converter's version.
int WriteShape(formatQV60::converter& conv, CQVShape& shape)
{
    return conv.IsV70() ? shape.WriteQV70(conv) : shape.WriteQV60(conv);
}

// The writer keeps what it writes while its parent is current.
class ParentScope {
public:
    // The old values are saved by the initialisers before the body replaces them, so scopes nest:
    // a group inside a group puts its outer group back when it ends.
    ParentScope(formatQV60::converter& conv, const void* parent, bool metaPoly)
        : m_conv(conv), m_parent(conv.currentParent), m_metaPoly(conv.parentIsMetaPoly)
    {
        conv.currentParent = parent;
        conv.parentIsMetaPoly = metaPoly;
    }
    // Runs as well when a member's writer throws, so the converter is never left with a parent
    // whose scope has ended.
    ~ParentScope()
    {
        m_conv.currentParent = m_parent;
        m_conv.parentIsMetaPoly = m_metaPoly;
    }
    // A copy would restore the saved parent a second time, possibly while another one is current.
    ParentScope(const ParentScope&) = delete;
    ParentScope& operator=(const ParentScope&) = delete;

private:
    formatQV60::converter& m_conv;
    const void* m_parent;
    bool m_metaPoly;
};

// Fills the line fields for both plain and dimension lines but stores nothing, hence the 0. The
// caller sets the type id and calls Store.
int WriteLine(formatQV60::converter& conv, CQVLineShape& line, formatQV60::PhQVLine& r)
{
    PutBase(conv, line, r);
    r.lineKind = Low16(line.constraintAngle);
    r.lineStart = Marked(line.points[0]);
    r.lineEnd = Marked(line.points[1]);
    // In 7.0 an edge line of a meta-polygon flags its start point, as CQVBezierShape::WriteQV70
    // does with its first point.
    if (conv.IsV70() && conv.parentIsMetaPoly)
        r.lineStart.pointFlags2 = 1;
    return 0;
}

// The common part of the associative dimensions, from their text object.
void PutDimension(formatQV60::converter& conv, CQVAssocDim& dim, formatQV60::PhQVAssocDim& r)
{
    // The text object may be missing; the default fill and the default text font then go into the
    // record and the three strings stay empty.
    const CQVDimStr* text = dim.GetDimStr();
    FillModel fill;
    LOGFONTA font = TextParams().font;
    if (text != nullptr) {
        fill = text->fill;
        font = text->font;
        text->GetStrings(r.valueText, r.tolerance1Text, r.tolerance2Text);
    }
    PutBase(conv, dim, r);
    // The fill comes from the text object, not from the dimension itself.
    PutFill(conv, &fill, r);
    // PutBase has just replaced the whole pen, so the dimension's own end marks have to be set
    // after it.
    r.pen.startMark = dim.startMark;
    r.pen.endMark = dim.endMark;
    // Round-off travels in bits 8 to 11.
    r.dimFlags = std::uint16_t(2 | (dim.format.roundOff & 0x0F) << 8);
    PutFont(conv, font, r);
    r.format = formatQV60::DimFormatToFile(dim.format);
    r.standard = formatQV60::DimStandardToFile(dim.standard);
    if (conv.IsV70()) {
        // 7.0 keeps the label inside the format, only while it is shown.
        if (dim.format.labelShown)
            r.labelText = dim.format.label;
    } else if (!dim.format.label.empty()) {
        // 6.0 stores a label whenever it has text, without asking labelShown; an empty label
        // leaves the flag and the text at their defaults.
        r.labelFlag = 1;
        r.labelText = dim.format.label;
    }
}

// The direction of a text object's base line, in degrees.
double TextDirection(const CQVDimStr& text)
{
    return Degrees(VectorAngleSigned(text.corners[1] - text.corners[0]));
}

// N is deduced from both arrays, so a dimension whose number of record points differs from the
// record's does not compile.
template <std::size_t N>
void PutDimPoints(std::array<formatQV60::DDBPoint, N>& out, const std::array<LongPoint, N>& points)
{
    for (std::size_t i = 0; i < N; ++i)
        out[i] = Marked(points[i]);
}

// The role of a dimension line as the bits of its text's flags.
std::int16_t DimStrRoleFlags(const CQVShape* owner)
{
    // The cast yields null for a null owner as well as for one of another class, so a label
    // without an owner can be passed and gets 0.
    const auto* line = dynamic_cast<const CQVDimLine*>(owner);
    if (line == nullptr)
        return 0;
    // The role takes bits 3 and 4: 0x10 sets bit 4 alone, 0x18 sets both, and any other role
    // leaves both clear.
    if (line->role == CQVDimLine::kAlong)
        return 0x10;
    if (line->role == CQVDimLine::kAbove)
        return 0x18;
    return 0;
}

} // namespace

// The default for classes with no record of their own: nothing is written and no record is
// counted.
int CQVShape::WriteQV60(formatQV60::converter&)
{
    return 0;
}

int CQVLineShape::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVLine r;
    r.typeId = formatQV60::kLine;
    WriteLine(conv, *this, r);
    return Store(conv, *this, r);
}

int CQVDimLine::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVDim r;
    r.typeId = formatQV60::kDimLine;
    WriteLine(conv, *this, r);
    const CQVDimStr* label = GetAttachedLabel();
    // Bit 1 is always set, bit 0 tells of an area label and the role adds bits 3 and 4: a line
    // with role kAbove and an area label gives 0x02 | 0x01 | 0x18 = 0x1B.
    r.dimLineFlags = std::uint16_t(0x02 | (GetAreaLabel() != nullptr ? 0x01 : 0) | DimStrRoleFlags(this));
    r.dimTextId = conv.ObjectId(label);
    return Store(conv, *this, r);
}

int CQVParallelLine::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVParallelLine r;
    r.typeId = formatQV60::kParallelLine;
    PutBase(conv, *this, r);
    r.parallel = ParallelToFile(parallelAttr, conv);
    // The four side points start as the line's own ends, so they hold defined values whatever
    // OffsetSegment assigns.
    LongPoint a0 = points[0], a1 = points[1], b0 = points[0], b1 = points[1];
    OffsetSegment(points[0], points[1], parallelAttr.width, parallelAttr.alignment, &a0, &a1, &b0, &b1);
    // Six points, three for each end: the end itself, then its points on side a and side b. The
    // first three belong to points[0], the last three to points[1].
    r.parallelPoints = {
        Marked(points[0]), formatQV60::ToDDBPoint(a0, kSidePoint), formatQV60::ToDDBPoint(b0, kSidePoint),
        Marked(points[1]), formatQV60::ToDDBPoint(a1, kSidePoint), formatQV60::ToDDBPoint(b1, kSidePoint)};
    return Store(conv, *this, r);
}

int CQVPolygonShape::WriteQV60(formatQV60::converter& conv)
{
    const int kind = GetKind();
    const std::size_t c = m_Points.size();
    // The two plain kinds store just their vertices; the smooth kinds further down store a
    // computed curve as well.
    if (kind == kPolyFreehand || kind == kPolyPolygon) {
        formatQV60::PhQVPolygon r;
        r.typeId = kind == kPolyFreehand ? formatQV60::kPolygonFree : formatQV60::kPolygon;
        PutFillBase(conv, *this, r);
        // The file's start mark is the end of the path that the program calls its end.
        std::swap(r.pen.startMark, r.pen.endMark);
        r.closed = m_bClosed ? 1 : 0;
        r.pointCount = c;
        for (const LongPoint& p : m_Points)
            r.points.push_back(Marked(p));
        return Store(conv, *this, r);
    }
    // A kind outside the four known ones writes nothing and returns before PutBase, so the shape
    // is not entered as written.
    if (kind != kPolySmoothFreehand && kind != kPolySmoothPolygon)
        return 0;
    // The drawn curve, then the vertices it was drawn from; the count covers both.
    formatQV60::PhQVSplineShape r;
    r.typeId = kind == kPolySmoothFreehand ? formatQV60::kFreeSpline : formatQV60::kPolySpline;
    PutFillBase(conv, *this, r);
    r.closed = m_bClosed ? 1 : 0;
    for (const formatQV60::CurvePoint& p : formatQV60::PolygonCurve(kind, m_Points, m_bClosed))
        r.points.push_back(formatQV60::ToDDBPoint(p.point, p.flags));
    for (const LongPoint& p : m_Points)
        r.points.push_back(Marked(p));
    // Taken after both loops. The record has no separate count for the vertices; with 4 of them
    // they are the last 4 points.
    r.pointCount = r.points.size();
    return Store(conv, *this, r);
}

int CQVBezierShape::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVSpecificBezier r;
    r.typeId = formatQV60::kBezier;
    PutFillBase(conv, *this, r);
    r.closed = m_bClosed ? 1 : 0;
    // Neighbouring segments share an end, so n segments need 3n + 1 points: 7 points make 2
    // segments. With 9 points the division still gives 2 and the last two points are left out. The
    // empty case is tested first because size() - 1 would wrap around.
    const std::size_t segments = m_Points.empty() ? 0 : (m_Points.size() - 1) / 3;
    r.segmentCount = segments;
    // The size test matters just for an empty shape, where 3 * 0 + 1 would still ask for one
    // point.
    for (std::size_t i = 0; i < 3 * segments + 1 && i < m_Points.size(); ++i)
        r.points.push_back(Marked(m_Points[i]));
    return Store(conv, *this, r);
}

int CQVCubicShape::WriteQV60(formatQV60::converter& conv)
{
    // Asked for before anything else, so a shape without segments returns 0 and leaves the
    // converter untouched.
    const std::vector<BezierSpan> spans = StoredSegments();
    if (spans.empty())
        return 0;
    formatQV60::PhQVCubic r;
    r.typeId = formatQV60::kCubic;
    PutFillBase(conv, *this, r);
    r.closed = m_bClosed ? 1 : 0;
    r.segmentCount = spans.size();
    // The first span gives its start and every span then gives its other three points, so 2 spans
    // make 7 points. The start of a later span is not written; the end of the span before it
    // stands for it.
    r.points.push_back(Marked(spans.front().p[0]));
    for (const BezierSpan& span : spans)
        for (int k = 1; k < 4; ++k)
            r.points.push_back(Marked(span.p[k]));
    return Store(conv, *this, r);
}

int CQVParallelPolygon::WriteQV60(formatQV60::converter& conv)
{
    const std::size_t c = m_Points.size();
    const ParallelSides sides = BuildSides();
    // The record has one vertex count for three lists of points, so both sides must have exactly
    // one point per vertex. The check comes before PutFillBase, so a mismatch throws with nothing
    // stored or counted.
    if (sides.a.size() != c || sides.b.size() != c)
        ThrowBadResourceData();
    formatQV60::PhQVParallelPolygon r;
    r.typeId = formatQV60::kParallelPolygon;
    PutFillBase(conv, *this, r);
    r.closed = m_bClosed ? 1 : 0;
    // Counts vertices, not stored points: a square has a count of 4 and 12 points, first side b,
    // then side a, then the vertices themselves.
    r.vertexCount = c;
    for (const LongPoint& p : sides.b)
        r.points.push_back(Marked(p));
    for (const LongPoint& p : sides.a)
        r.points.push_back(formatQV60::ToDDBPoint(p, kSidePoint));
    for (const LongPoint& p : m_Points)
        r.points.push_back(formatQV60::ToDDBPoint(p, kSidePoint));
    r.parallel = ParallelToFile(parallelAttr, conv);
    return Store(conv, *this, r);
}

int CQVRectangle::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVRectangle r;
    r.typeId = kind == kCentred ? formatQV60::kRectCentred : formatQV60::kRectCornered;
    PutFillBase(conv, *this, r);
    for (std::size_t k = 0; k < 4; ++k)
        r.corners[k] = Marked(corners[k]);
    return Store(conv, *this, r);
}

int CQVRndRectangle::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVRndRectangle r;
    r.typeId = formatQV60::kRndRect;
    PutFillBase(conv, *this, r);
    for (std::size_t k = 0; k < 4; ++k)
        r.corners[k] = Marked(corners[k]);
    // Elliptical corners are 3, round ones 2 and any other kind 1.
    r.cornerKind = cornerKind == kEllipticalCorners ? 3 : (cornerKind == kRoundCorners ? 2 : 1);
    // The corner's extent: twice each radius.
    r.cornerRadii.v = 2.0 * double(radii.y) / formatQV60::kFileUnitFixed;
    r.cornerRadii.h = 2.0 * double(radii.x) / formatQV60::kFileUnitFixed;
    return Store(conv, *this, r);
}

int CQVEllipse::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVEllipse r;
    r.typeId = formatQV60::kEllipse;
    PutFillBase(conv, *this, r);
    // The file knows two kinds, so any non-zero kind becomes 1.
    r.ellipseKind = kind != 0 ? 1 : 0;
    LongPoint centre, radii;
    GetCenter(&centre);
    GetRadii(&radii);
    r.centre = Marked(centre);
    r.radiusV = float(formatQV60::FixedToFile(radii.y));
    r.radiusH = float(formatQV60::FixedToFile(radii.x));
    return Store(conv, *this, r);
}

int CQVCircle::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVCircle r;
    r.typeId = formatQV60::kCircle;
    PutFillBase(conv, *this, r);
    LongPoint centre, radii;
    GetCenter(&centre);
    GetRadii(&radii);
    // A single radius is stored, taken from the horizontal one.
    r.radius = formatQV60::FixedToFile(radii.x);
    // The centre comes first, followed by the points that define the circle, so the list's length
    // depends on the kind: 3 for a diameter, 2 for centre and radius, 4 for three points. An
    // unknown kind writes -1 and leaves the list as constructed.
    switch (kind) {
    case kDiameter:
        r.circleKind = 1;
        r.circlePoints = {Marked(centre), Marked(points[0]), Marked(points[1])};
        break;
    case kCentreRadius:
        r.circleKind = 0;
        r.circlePoints = {Marked(centre), Marked(points[1])};
        break;
    case kThreePoint:
        r.circleKind = 2;
        r.circlePoints = {Marked(centre), Marked(points[0]), Marked(points[1]), Marked(points[2])};
        break;
    default:
        r.circleKind = -1;
        break;
    }
    return Store(conv, *this, r);
}

int CQVArcShape::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVArc r;
    // Radial and elliptical arcs have type ids of their own; whatever remains takes kArc3.
    r.typeId =
        kind == kRadial ? formatQV60::kArc1 : (kind == kElliptical ? formatQV60::kArc2 : formatQV60::kArc3);
    PutFillBase(conv, *this, r);
    const LongPoint centre = Center();
    const LongPoint radii = Radii();
    r.arcRadii = {formatQV60::FixedToFile(radii.y), formatQV60::FixedToFile(radii.x), 0};
    r.arcCentre = Marked(centre);
    if (kind == kElliptical) {
        const EllipticalArcValues v = EllipticalValues(centre, radii);
        r.arcKind = 3;
        // Readers guess an elliptical arc's direction from the turn between its ends (clockwise
        // up to a quarter turn) and reverse the guess when the flag is set: the ends are kept in
        // the arc's own order and the flag says when the guess would be wrong, so that every
        // arc comes back as it was.
        const bool clockwise = direction == kClockwise;
        const Fixed ends = Fixed(std::int64_t(LineAngle(centre, points[1])) - LineAngle(centre, points[2]));
        const double turn = double(NormalizeAngle(ends)) / 65536.0;
        // With the start at 80 degrees and the end at 20 the turn is 60 and the guess is
        // clockwise, so the flag stays 0 for a clockwise arc and becomes 1 for a counterclockwise
        // one. With the ends exchanged the turn is -60, which falls outside 0 to 90 once
        // normalised, and the guess is counterclockwise.
        const bool guessedClockwise = turn >= 0 && turn <= 90;
        r.arcReversed = guessedClockwise != clockwise ? 1 : 0;
        r.arcStart = Marked(points[1]);
        r.arcEnd = Marked(points[2]);
        r.arcThird = Marked(v.middle);
        // The angles, unlike the end points, do change places for a clockwise arc.
        r.arcAngle1 = Degrees(clockwise ? v.secondAngle : v.firstAngle);
        r.arcAngle2 = Degrees(clockwise ? v.firstAngle : v.secondAngle);
    } else {
        const bool threePoint = kind == kThreePoint;
        r.arcKind = threePoint ? 2 : 0;
        // Holds for the radial kind; a three-point arc replaces it below.
        r.arcReversed = direction == kClockwise ? 1 : 0;
        if (threePoint) {
            // Three points give a direction of their own (clockwise when the turn from the
            // first point to the middle one and to the last is above 180 degrees); the flag
            // says whether the arc runs the other way.
            const Fixed turn = NormalizeAngle(
                Fixed(std::int64_t(LineAngle(points[0], points[1])) - LineAngle(points[0], points[2])));
            // Seen from the first point, a middle point at 10 degrees and a last one at 50 give
            // -40, normalised to 320: the points run clockwise by themselves, and the flag is set
            // only if the arc runs counterclockwise. A turn of exactly 180 counts as
            // counterclockwise.
            const std::int32_t own = turn > kAngle180 ? kClockwise : kCounterClockwise;
            r.arcReversed = direction != own ? 1 : 0;
        }
        r.arcStart = Marked(StartPoint());
        r.arcEnd = Marked(points[2]);
        // A radial arc has no third point and stores a default one.
        r.arcThird = threePoint ? Marked(points[1]) : formatQV60::DDBPoint{};
        const auto [first, second] = CircularAngles(centre);
        r.arcAngle1 = Degrees(first);
        r.arcAngle2 = Degrees(second);
    }
    return Store(conv, *this, r);
}

int CQVText::WriteQV60(formatQV60::converter& conv)
{
    // Returns before PutFillBase, so an empty text gets no record and is not entered as written.
    if (styledText.IsEmpty())
        return 0;
    formatQV60::PhQVText r;
    r.typeId = formatQV60::kText;
    PutFillBase(conv, *this, r);
    // Spacings 0, 1 and 2 become -3, -2 and -1; any other value is stored as 0.
    r.textLong = textParams.spacing >= 0 && textParams.spacing <= 2 ? textParams.spacing - 3 : 0;
    r.textShort = std::int16_t(textParams.hAlign == 1 ? 1 : (textParams.hAlign == 2 ? -1 : 0));
    // On a text record these two bits are the vertical alignment.
    r.shapeFlags &= ~0xC00;
    // This has to follow PutFillBase, which put the pen's bits in the same two places. An
    // alignment other than 1 or 2 leaves both clear.
    if (textParams.vAlign == 1)
        r.shapeFlags |= 0x400;
    else if (textParams.vAlign == 2)
        r.shapeFlags |= 0x800;
    r.textFlag = kind == kFrame ? 1 : 0;
    // Replaces the value from PutBase: in this record the flag is 1 whether or not the text has an
    // area label.
    r.areaLabelFlag = 1;
    for (std::size_t k = 0; k < 4; ++k)
        r.textCorners[k] = formatQV60::ToDDBPoint(framePoints[k]);
    // The pixel rectangle is built from the opposite corners 0 and 2, in the order top, left,
    // bottom, right, which describes the frame only while it is unrotated. Otherwise both
    // rectangles keep their defaults.
    if (rotation == 0 && conv.document != nullptr) {
        const auto pixels = [&](Fixed v) { return double(Low16(FixedToZoomedPixels(conv.zoom, v))); };
        r.textRect2 = {pixels(framePoints[0].y), pixels(framePoints[0].x), pixels(framePoints[2].y),
                       pixels(framePoints[2].x)};
        r.textRect3 = r.textRect2;
    }
    r.textBytes = styledText.GetBytes();
    // One byte replaces one byte, so the length and the run starts still fit the text.
    std::replace(r.textBytes.begin(), r.textBytes.end(), '\n', '\r');
    r.textLength = std::int64_t(r.textBytes.size());

    const CPalette* palette = conv.palette;
    const int count = styledText.GetLength();
    std::int32_t counted = 0;
    // Nothing in the body but GetRun can move pos on to the next run. The loop ends when it
    // becomes -1 or reaches the text's length.
    for (int pos = styledText.GetStartPos(); pos != -1 && pos < count;) {
        formatQV60::PhQVTextScript run;
        // Has to be read before GetRun, which advances pos.
        run.runStart = pos;
        std::string bytes;
        CStyledTextStyle style{};
        bool endOfLine = false;
        styledText.GetRun(pos, bytes, style, endOfLine);
        std::int32_t id = 0, size = 0;
        PutFont(conv, style.font, id, size);
        run.runFontId = std::int16_t(id);
        run.runSize = std::int16_t(size);
        run.runAscent = run.runSize;
        // A LOGFONT height may be negative, in which case its magnitude is the character height,
        // so the sign is dropped.
        run.runHeight = Low16(std::abs(std::int64_t(style.font.lfHeight)));
        // Bits 0, 1 and 2 are bold, italic and underline, so bold italic is 3. Only a weight of
        // exactly 700 counts as bold.
        run.runStyle = std::uint8_t((style.font.lfWeight == 700 ? 1 : 0) | (style.font.lfItalic ? 2 : 0) |
                                    (style.font.lfUnderline ? 4 : 0));
        const COLORREF rgb = ResolvePaletteColor(palette, style.color);
        // A COLORREF keeps red in its lowest byte. Each 8-bit component moves to the high byte of
        // a 16-bit one: 0xFF becomes 0xFF00.
        run.runColor = {std::uint16_t((rgb & 0xFF) << 8), std::uint16_t(((rgb >> 8) & 0xFF) << 8),
                        std::uint16_t(((rgb >> 16) & 0xFF) << 8)};
        r.runs.push_back(run);
        if (std::size_t(counted) < kMaxRunCharsets)
            ++counted;
    }
    r.runCount = std::int64_t(r.runs.size());
    return Store(conv, *this, r, counted);
}

int CQVBitmap::WriteQV60(formatQV60::converter& conv)
{
    if (!image)
        return 0;
    formatQV60::PhQVBitmap r;
    r.typeId = formatQV60::kBitmap;
    PutFillBase(conv, *this, r);
    for (int k = 0; k < 4; ++k)
        r.bitmapCorners[std::size_t(k)] = formatQV60::ToDDBPoint(placement.GetCorner(k));
    r.sourceRect = {Low16(source.top), Low16(source.left), Low16(source.bottom), Low16(source.right)};
    // The index is the list's size before the image is appended, so these two lines must keep
    // their order.
    r.bitmapIndex = std::int32_t(conv.bitmaps.size());
    // The list receives a plain pointer while the shape keeps the image, so the shape must live
    // for as long as the converter's list is used.
    conv.bitmaps.push_back(image.get());
    return Store(conv, *this, r);
}

int CQVGroupShape::WriteQV60(formatQV60::converter& conv)
{
    if (members.empty())
        return 0;
    formatQV60::PhQVGroup r;
    r.typeId = formatQV60::kGroup;
    PutBase(conv, *this, r);
    // Back to front: the reader puts each member at the head of the group.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        r.members.push_back(std::uint64_t(conv.ObjectId(*it)));
    r.memberCount = r.members.size();
    // The group stores its own record before the scope below begins, so its parent is still the
    // outer one. The member ids in it were asked for before the members are written, so ObjectId
    // has to give each member the same id again when its turn comes.
    int sum = Store(conv, *this, r);
    const ParentScope scope(conv, this, false);
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        sum += WriteShape(conv, **it);
    return sum;
}

int CQVMetaPolyShape::WriteQV60(formatQV60::converter& conv)
{
    std::vector<std::unique_ptr<CQVShape>> pieces;
    // 7.0 joins linked Bezier edges into one curve.
    if (conv.IsV70())
        ExplodeJoiningCurves(pieces);
    else
        Explode(pieces);
    if (pieces.empty())
        return 0;
    std::vector<CQVShape*> parts;
    for (std::unique_ptr<CQVShape>& piece : pieces) {
        // The pointer is taken first, because the move in the next line leaves the piece null.
        parts.push_back(piece.get());
        // The pieces exist only for this export, yet the converter remembers shapes by address.
        // Keeping them alive prevents a later piece from getting the address of a freed one and
        // passing for it.
        conv.temporaries.push_back(std::shared_ptr<CQVShape>(std::move(piece)));
    }
    formatQV60::PhQVMetaPoly r;
    r.typeId = formatQV60::kMetaPoly;
    PutFillBase(conv, *this, r);
    const LongPoint start = edges.front()->start;
    r.metaPoint = {formatQV60::FixedToFile(start.y), formatQV60::FixedToFile(start.x), 0};
    r.closed = IsClosed() ? 1 : 0;
    // The number of edges, which may differ from memberCount: that one counts pieces, and 7.0 may
    // join several edges into one.
    r.metaLong1 = std::int32_t(edges.size());
    for (const CQVShape* part : parts)
        r.members.push_back(std::uint64_t(conv.ObjectId(part)));
    r.memberCount = r.members.size();
    int sum = Store(conv, *this, r);
    // With true, PutBase flags the parts as members of a meta-polygon, and in 7.0 WriteLine also
    // marks their start points.
    const ParentScope scope(conv, this, true);
    for (CQVShape* part : parts)
        sum += WriteShape(conv, *part);
    return sum;
}

int CQVLineDim::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVLineDim r;
    // The type ids of the linear dimensions follow one another in the order of their kinds. The
    // clamp keeps an unknown kind inside that range instead of letting it run into another
    // record's id.
    r.typeId = std::uint32_t(formatQV60::kLineDimFirst +
                             std::clamp(kind, std::int32_t(kHorizontal), std::int32_t(kPerpendicular)));
    PutDimension(conv, *this, r);
    // Slope and perpendicular dimensions keep their reference angle here.
    const CQVDimStr* text = GetDimStr();
    // Replaces the rotation that PutBase set, so it has to come after PutDimension.
    if (kind < kSlope && text != nullptr && format.textDisplay != 0)
        r.rotation = TextDirection(*text);
    else
        r.rotation = Degrees(refAngle);
    PutDimPoints(r.dimPoints, GetRecordPoints());
    return Store(conv, *this, r);
}

int CQVRadialDim::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVLineDim r;
    r.typeId = diameter ? formatQV60::kDiameterDim : formatQV60::kRadialDim;
    PutDimension(conv, *this, r);
    // Without a text object the rotation from PutBase stays.
    if (const CQVDimStr* text = GetDimStr()) {
        double rotationDegrees = TextDirection(*text);
        // Looks for the text corner horizontally farthest from the first anchor, keeping the sign
        // of its distance. With distances of -50 and -10 it is -50, so the text lies to the left
        // and a base line at 0 degrees is stored as 180.
        Fixed widest = 0;
        for (const LongPoint& corner : text->corners) {
            const Fixed dx = corner.x - data.anchor1.x;
            if (std::abs(std::int64_t(dx)) > std::abs(std::int64_t(widest)))
                widest = dx;
        }
        if (widest < 0)
            rotationDegrees += 180;
        r.rotation = rotationDegrees;
    }
    PutDimPoints(r.dimPoints, GetRecordPoints());
    return Store(conv, *this, r);
}

int CQVAngularDim::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVAngularDim r;
    r.typeId = formatQV60::kAngularDim;
    PutDimension(conv, *this, r);
    const std::array<LongPoint, 11> points = GetRecordPoints();
    // The flags go by position in the record: points 0, 1 and 4 are marked, point 6 is the vertex
    // and the others carry none.
    static constexpr std::uint8_t kFlags[11] = {kMarked, kMarked, 0, 0, kMarked, 0, kVertexPoint, 0, 0, 0, 0};
    for (std::size_t i = 0; i < points.size(); ++i)
        r.dimPoints[i] = formatQV60::ToDDBPoint(points[i], kFlags[i]);
    r.angleLength = formatQV60::FixedToFile(VectorLength(data.position - data.vertex));
    const auto direction = [&](const formatQV60::DDBPoint& p) {
        const double dv = p.v - r.dimPoints[6].v;
        const double dh = p.h - r.dimPoints[6].h;
        // The minus makes angles grow as v falls: a point straight above the vertex, with dv = -1
        // and dh = 0, gives 90. A point that coincides with the vertex gives 0.
        return dv == 0 && dh == 0 ? 0.0 : -std::atan2(dv, dh) * 180.0 / std::numbers::pi;
    };
    const double a0 = direction(r.dimPoints[0]);
    const double a1 = direction(r.dimPoints[1]);
    r.angleReal1 = a0;
    // The second value is the signed sweep from the first side, not the second side's direction.
    // Sides at 30 and 75 degrees store 30 and 45, and dimReal holds the sweep without its sign.
    r.angleReal2 = a1 - a0;
    r.angleShort1 = 4;
    r.dimReal = std::abs(a1 - a0);
    return Store(conv, *this, r);
}

int CQVCenterDim::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVCenterDim r;
    r.typeId = formatQV60::kCenterDim;
    PutDimension(conv, *this, r);
    r.centre = Marked(centre);
    r.markSize = {formatQV60::FixedToFile(radii.y), formatQV60::FixedToFile(radii.x), 0};
    return Store(conv, *this, r);
}

int CQVDimStr::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVDimStr r;
    r.typeId = formatQV60::kDimStr;
    PutFillBase(conv, *this, r);
    // The owner's role rides in bits 3 and 4.
    r.dimFlags = std::uint16_t((shown ? 3 : 2) | DimStrRoleFlags(owner));
    PutFont(conv, font, r);
    LongPoint at;
    GetShapeHandle(&at, 0);
    r.anchor = Marked(at);
    // The offset is stored as zero, so the position rests on the anchor alone.
    r.offset = Marked({0, 0});
    r.ownerId = std::uint64_t(conv.ObjectId(owner));
    r.strText = value;
    return Store(conv, *this, r);
}

int CQVArea::WriteQV60(formatQV60::converter& conv)
{
    formatQV60::PhQVArea r;
    r.typeId = formatQV60::kArea;
    PutFillBase(conv, *this, r);
    r.dimFlags = std::uint16_t(0x06 | (shown ? 1 : 0));
    PutFont(conv, font, r);
    // The area depends on the active layer's scale, so it needs both the owner and a document;
    // without either of them the field keeps its default.
    if (owner != nullptr && conv.document != nullptr)
        r.areaReal = owner->GetArea(conv.document->GetActiveLayerScale());
    r.ownerId = std::uint64_t(conv.ObjectId(owner));
    LongPoint at;
    GetShapeHandle(&at, 0);
    r.areaPoint = Marked(at);
    r.areaText = value;
    return Store(conv, *this, r);
}

namespace formatQV60 {

std::int64_t WriteLayerRecords(formatQV60::converter& conv, const CLayer& layer)
{
    // Each shape's records (its members' too) are written into a small buffer, where their
    // lengths are written back, and then appended to the output in one piece: the output is
    // written front to back however large the layer, and the buffer, reused, stays in cache.
    CFile& output = *conv.GetFile();
    CMemFile buffer;
    const auto write = [&](CQVShape& shape) {
        buffer.SetLength(0);
        conv.SetFile(&buffer);
        // Puts the output file back even if a shape's writer throws; otherwise the converter would
        // go on pointing at a buffer that no longer exists. As the append comes after the writer,
        // a shape that fails halfway leaves nothing in the output.
        const struct Restore {
            formatQV60::converter& conv;
            CFile& output;
            ~Restore() { conv.SetFile(&output); }
        } restore{conv, output};
        const int records = WriteShape(conv, shape);
        output.Write(buffer.GetData(), std::size_t(buffer.GetLength()));
        return records;
    };
    // A label read before its owner would find none: one that stands behind its owner waits
    // until the owner is written.
    std::int64_t count = 0;
    std::vector<CQVShape*> waiting;
    const auto flush = [&] {
        for (auto it = waiting.begin(); it != waiting.end();) {
            // The cast needs no check, because the loop below puts nothing but labels into this
            // list.
            const auto* label = static_cast<const CQVDimStr*>(*it);
            if (conv.written.count(label->owner) != 0) {
                count += write(**it);
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    };
    // Testing before decrementing lets the unsigned index run down to 0 and copes with an empty
    // layer.
    for (std::size_t i = layer.m_shapes.size(); i-- > 0;) {
        CQVShape* shape = layer.m_shapes[i];
        const auto* label = dynamic_cast<const CQVDimStr*>(shape);
        // A label without an owner, or with one already written, is written in its place in the
        // order.
        if (label != nullptr && label->owner != nullptr && conv.written.count(label->owner) == 0) {
            waiting.push_back(shape);
            continue;
        }
        count += write(*shape);
        if (!waiting.empty())
            flush();
    }
    // Labels still waiting have an owner that was never written, for instance an empty text or a
    // shape not on this layer. They are written last, so none is lost.
    for (CQVShape* shape : waiting)
        count += write(*shape);
    return count;
}

} // namespace formatQV60

// ---- Version 7.0: the classes whose 7.0 records differ from their 6.0 ones.

namespace {

// One wall record of parallel lines and polygons: their handles as points (each position
// once) and the segments between them. `owner` is the shape the record stands for (a group
// for a group of parallel polygons), `sources` its shapes back to front.
int WriteWall(formatQV60::converter& conv, CQVShape& owner, const std::vector<CQVShape*>& sources)
{
    formatQV60::PhQVWall r;
    r.typeId = formatQV60::kWall;
    PutBase(conv, owner, r);
    const bool single = sources.size() == 1;
    // Points are matched by their exact file coordinates. Two squares sharing an edge give 6
    // points, as the second one reuses two indices, but 8 segments, as segments are not matched.
    std::map<std::pair<double, double>, std::int32_t> indexOf;
    for (CQVShape* source : sources) {
        const int handles = source->GetNumShapeHandles();
        std::int32_t first = -1;
        std::int32_t previous = -1;
        for (int k = 0; k < handles; ++k) {
            LongPoint p;
            source->GetShapeHandle(&p, k);
            formatQV60::DDBPoint point = Marked(p);
            const auto [it, added] =
                indexOf.emplace(std::make_pair(point.v, point.h), std::int32_t(r.wallPoints.size()));
            if (added) {
                // A lone open two-point source marks its first point.
                const bool lonePair =
                    single && handles == 2 &&
                    (dynamic_cast<const CQVGroupShape*>(&owner) != nullptr || !source->IsClosed());
                point.pointFlags2 = r.wallPoints.empty() && lonePair ? 1 : 0;
                r.wallPoints.push_back(point);
            }
            const std::int32_t index = it->second;
            // The first handle has no predecessor and is just remembered; each later one adds a
            // segment from the one before. Four handles give 0-1, 1-2 and 2-3, and a closed source
            // adds 3-0 after the loop.
            if (k == 0)
                first = index;
            else
                r.segments.push_back({previous, index});
            previous = index;
        }
        if (source->IsClosed() && handles > 0)
            r.segments.push_back({previous, first});
        // Each source overwrites this, so the attributes of the last one remain.
        r.wallParallel = ParallelToFile(*source->GetParallelAttr(), conv);
    }
    // The common fields and the fill of the first source (its identity too, for a group).
    CQVShape& first = *sources.front();
    const std::int64_t parentId = r.parentId;
    PutBase(conv, first, r);
    r.parentId = parentId;
    const auto* line = dynamic_cast<const CQVParallelLine*>(&first);
    // A parallel line keeps its fill in its parallel attributes, other sources in their fill
    // model.
    PutFill(conv, line != nullptr ? &line->parallelAttr.fill : first.GetFillModel(), r);
    conv.written.insert(&owner);
    r.segmentCount = r.segments.size();
    r.wallPointCount = r.wallPoints.size();
    // The trailer comes from the owner, so a group's object information and label are stored
    // although the common fields are those of its first source.
    return Store(conv, owner, r);
}

} // namespace

// Unless a class overrides this, its 7.0 record is built by its 6.0 writer, which is why shared
// helpers such as PutFont and WriteLine ask IsV70 themselves.
int CQVShape::WriteQV70(formatQV60::converter& conv)
{
    return WriteQV60(conv);
}

int CQVParallelLine::WriteQV70(formatQV60::converter& conv)
{
    return WriteWall(conv, *this, {this});
}

int CQVParallelPolygon::WriteQV70(formatQV60::converter& conv)
{
    return WriteWall(conv, *this, {this});
}

int CQVGroupShape::WriteQV70(formatQV60::converter& conv)
{
    // This must come before the test below, since all_of is true for an empty list and WriteWall
    // would then read a first source that does not exist.
    if (members.empty())
        return 0;
    const bool walls = std::all_of(members.begin(), members.end(), [](const CQVShape* m) {
        return dynamic_cast<const CQVParallelPolygon*>(m) != nullptr;
    });
    // One member of another class, even a parallel line, is enough to make it an ordinary group;
    // its members are still written in version 7.0 through WriteShape.
    if (!walls)
        return WriteQV60(conv);
    // Back to front: the reader puts each piece at the head of the group.
    return WriteWall(conv, *this, std::vector<CQVShape*>(members.rbegin(), members.rend()));
}

int CQVBezierShape::WriteQV70(formatQV60::converter& conv)
{
    formatQV60::PhQVSpecificBezier r;
    r.typeId = formatQV60::kBezier;
    PutFillBase(conv, *this, r);
    r.closed = m_bClosed ? 1 : 0;
    // Every point, those on the curve flagged, the first one marked.
    for (std::size_t i = 0; i < m_Points.size(); ++i) {
        // Every third point lies on the curve: with 7 points, numbers 0, 3 and 6 are marked and
        // the control points between them are not.
        formatQV60::DDBPoint p = formatQV60::ToDDBPoint(m_Points[i], i % 3 == 0 ? kMarked : 0);
        p.pointFlags2 = i == 0 ? 1 : 0;
        r.points.push_back(p);
    }
    // Here the field holds the number of points: 7 points store 7, where the 6.0 record stores 2.
    r.segmentCount = r.points.size();
    return Store(conv, *this, r);
}

int CQVText::WriteQV70(formatQV60::converter& conv)
{
    formatQV60::PhQVText r;
    r.typeId = formatQV60::kText;
    PutFillBase(conv, *this, r);
    r.textFlag = kind == kFrame ? 1 : 0;
    r.textShort = std::int16_t(textParams.hAlign == 1 ? 1 : (textParams.hAlign == 2 ? -1 : 0));
    for (std::size_t k = 0; k < 4; ++k)
        r.textCorners[k] = formatQV60::ToDDBPoint(framePoints[k]);
    std::ostringstream stream;
    {
        // The inner block destroys the adapter before the stream is read, so anything it writes on
        // its way out is included.
        text_format_rtf::std_output out(stream);
        if (!WriteStyledTextRtf(styledText, conv.palette, out))
            ThrowBadResourceData();
    }
    // The text travels as RTF, which carries its own fonts and colours, so no runs are filled in
    // and Store gets no extra items.
    r.textBytes = stream.str();
    r.textLength = std::int64_t(r.textBytes.size());
    return Store(conv, *this, r);
}
