#pragma once

// The shape records of a version-6.0 layer's object stream. Each class lists its base
// classes' values first, then its own, in file order; counts are fields listed before their
// arrays. Loading starts after the 12-byte record head, which the caller reads; storing
// writes the head too (its length patched by StoreRecord).

#include "formats/qv60/QV60Archive.h"
#include "formats/qv60/QV60Structures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formatQV60 {

// The type id in a record's head.
enum RecordType : std::uint32_t {
    kLine = 1,
    kLine2 = 257,
    kPolygonFree = 3,
    kPolygon = 4,
    kRectCentred = 9,
    kRectCornered = 10,
    kRndRect = 11,
    kFreeSpline = 13,
    kPolySpline = 14,
    kCircle = 20,
    kArc1 = 21,
    kArc2 = 22,
    kArc3 = 23,
    kEllipse = 24,
    kBezier = 30,
    kCubic = 31,
    kText = 40,
    kBitmap = 48,
    kGroup = 51,
    kMetaPoly = 53,
    kHatch = 61,
    kLineDimHorizontal = 81,
    kLineDimVertical = 82,
    kLineDimSlope = 83,
    kLineDimPerpendicular = 84,
    kLineDimFirst = kLineDimHorizontal,
    kLineDimLast = kLineDimPerpendicular,
    kRadialDim = 85,
    kDiameterDim = 86,
    kCenterDim = 87,
    kAngularDim = 88,
    kDimLine = 90,
    kArea = 94,
    kDimStr = 99,
    kParallelLine = 100,
    kParallelPolygon = 101,
    // 7.0 only: parallel lines and polygons along a graph of points and segments.
    kWall = 103,
};

// A 7.0 file numbers some record types differently. Records keep the 6.0 numbers above in
// memory; the archive of a 7.0 file turns them into the 7.0 ones when it writes and back when
// it reads. A 7.0 id no 7.0 record has (13, 30, 40, 81 to 88, 94, 99, 100 to 102, ...) raises
// CArchiveException(badFormat).
std::uint32_t TypeFromV70(std::uint32_t id70);
std::uint32_t TypeToV70(std::uint32_t id);

// 166 bytes: the base of every drawing object.
struct PhQVShape : serializable {
    std::uint32_t typeId = 0;
    std::uint32_t bodyLength = 0;
    std::uint32_t headReserved = 0;
    double datumV = 0; // scaled
    double datumH = 0; // scaled
    double datumW = 0; // scaled
    std::int64_t objectId = 0;
    std::int64_t parentId = 0;
    std::uint64_t areaLabelFlag = 0;
    std::int32_t propListMode = 0;
    std::int64_t objectInfoFlag = 0;
    double rotation = 0; // degrees
    PhPenInfo pen;
    std::int32_t shapeFlags = 0;
    std::int32_t shapeReserved1 = 0;
    std::uint64_t shapeReserved2 = 0;
    std::uint32_t shapeReserved3 = 0;
    std::uint32_t shapeReserved4 = 0;

    // Bits of shapeFlags.
    static constexpr std::int32_t kLocked = 1 << 3;
    static constexpr std::int32_t kDatumMinus2 = 1 << 5;
    static constexpr std::int32_t kDatumMinus1 = 1 << 6;
    static constexpr std::int32_t kMetaPolyMember = 1 << 8;
    static constexpr int kPenStyleShift = 10; // bits 10 and 11: 1 round pen

    void serialize(archive& ar) override;
};

// Ends at 202.
struct PhQVFillShape : PhQVShape {
    PhFillInfo fill;
    std::uint8_t fillShapeFlag = 0;
    std::int32_t fillShapeLong = 0;
    std::uint8_t fillShapeByte = 0;
    std::int16_t fillShapeShort = 0;
    void serialize(archive& ar) override;
};

// Types 1 and 257; ends at 246.
struct PhQVLine : PhQVShape {
    std::int16_t lineKind = 0;
    double lineReal = 0;
    DDBPoint lineStart;
    DDBPoint lineEnd;
    std::int16_t lineShort = 0;
    std::int32_t lineLong = 0;
    void serialize(archive& ar) override;
};

// Type 90, a dimension line; ends at 272.
struct PhQVDim : PhQVLine {
    std::uint16_t dimLineFlags = 0;
    double dimLineReal = 0;
    std::int64_t dimTextId = 0;
    std::uint64_t dimLineRef2 = 0;
    void serialize(archive& ar) override;
};

// Types 3 and 4 (and 61, a hatch). Only the low 32 bits of the count count.
struct PhQVPolygon : PhQVFillShape {
    std::uint8_t closed = 0;
    std::uint64_t pointCount = 0;
    std::vector<DDBPoint> points;
    std::uint64_t polygonRef = 0;
    std::uint8_t polygonFlag = 0;
    std::int16_t polygonShort = 0;
    std::int32_t polygonLong = 0;
    void serialize(archive& ar) override;
};

struct PhQVHatch : PhQVPolygon {};

// Types 13 and 14.
struct PhQVSplineShape : PhQVFillShape {
    std::uint8_t closed = 0;
    std::uint64_t pointCount = 0;
    std::vector<DDBPoint> points;
    void serialize(archive& ar) override;
};
struct PhQVFreeSpline : PhQVSplineShape {};
struct PhQVPolySpline : PhQVSplineShape {};

// Types 30 and 31: a start point, then two control points and an end point per segment.
struct PhQVBezierShape : PhQVFillShape {
    std::uint8_t closed = 0;
    std::uint64_t segmentCount = 0;
    std::vector<DDBPoint> points; // 3 x segmentCount + 1
    void serialize(archive& ar) override;
};
// In 7.0 the count is the number of points, not of segments.
struct PhQVSpecificBezier : PhQVBezierShape {
    void serialize(archive& ar) override;
};
struct PhQVCubic : PhQVBezierShape {};

// Type 101: three points per vertex, then the parallel-line attributes.
struct PhQVParallelPolygon : PhQVFillShape {
    std::uint8_t closed = 0;
    std::uint64_t vertexCount = 0;
    std::vector<DDBPoint> points; // 3 x vertexCount
    PhParallelInfo parallel;
    std::uint64_t parallelRef = 0;
    void serialize(archive& ar) override;
};

// Types 9 and 10; ends at 338.
struct PhQVRectangle : PhQVFillShape {
    std::array<DDBPoint, 4> corners{};
    std::uint64_t rectRef = 0;
    void serialize(archive& ar) override;
};

// Type 11; ends at 381.
struct PhQVRndRectangle : PhQVRectangle {
    std::int32_t cornerKind = 0; // 1, 2, 3: the program's kinds 2, 1, 0
    DDBPoint cornerRadii;
    std::int32_t rndLong = 0;
    std::uint8_t rndFlag = 0;
    std::int16_t rndShort = 0;
    void serialize(archive& ar) override;
};

// Type 20. The number of points follows from the kind: 2, 3 or 4 for kinds 0, 1 and 2.
struct PhQVCircle : PhQVFillShape {
    std::int32_t circleKind = 0;
    double radius = 0; // scaled
    std::vector<DDBPoint> circlePoints;
    std::uint64_t circleRef = 0;
    std::uint8_t circleFlag = 0;
    std::int16_t circleShort = 0;
    std::int32_t circleLong = 0;
    static std::size_t PointCount(std::int32_t kind);
    void serialize(archive& ar) override;
};

// Type 24; ends at 261.
struct PhQVEllipse : PhQVFillShape {
    std::int32_t ellipseKind = 0;
    DDBPoint centre;
    float radiusV = 0; // scaled
    float radiusH = 0; // scaled
    std::uint64_t ellipseRef = 0;
    std::uint8_t ellipseFlag = 0;
    std::int16_t ellipseShort = 0;
    std::int32_t ellipseLong = 0;
    void serialize(archive& ar) override;
};

// Ends at 389.
struct PhQVProtoArc : PhQVFillShape {
    std::array<double, 3> arcRadii{}; // scaled: vertical, horizontal, 0
    double arcAngle1 = 0;
    double arcAngle2 = 0;
    std::uint8_t arcReversed = 0;
    DDBPoint arcStart;
    DDBPoint arcEnd;
    DDBPoint arcThird;
    std::int32_t arcKind = 0; // 0 radial, 3 elliptical, 2 three points
    DDBPoint arcCentre;
    std::uint64_t arcRef = 0;
    std::int16_t arcShort = 0;
    std::int32_t arcLong = 0;
    void serialize(archive& ar) override;
};

// Types 21, 22 and 23; ends at 397.
struct PhQVArc : PhQVProtoArc {
    std::uint64_t arcRef2 = 0;
    void serialize(archive& ar) override;
};

// 20 bytes: one style run of a text.
struct PhQVTextScript : serializable {
    std::int32_t runStart = 0;
    std::int16_t runHeight = 0;
    std::int16_t runAscent = 0;
    std::int16_t runFontId = 0;
    std::uint8_t runStyle = 0;
    std::uint8_t runFiller = 0;
    std::int16_t runSize = 0;
    PhRGBColor runColor;
    void serialize(archive& ar) override;
};
constexpr std::size_t kTextScriptBytes = 20;

// Type 40. The 7.0 text (type 41) is the fill-shape part, textFlag (its mode), textShort (its
// alignment), the four corners and the text as RTF in textLength and textBytes.
struct PhQVText : PhQVFillShape {
    std::int32_t textKind = 0;
    std::array<double, 4> textBounds{}; // scaled
    std::uint8_t textFlag = 0;
    std::uint8_t textFlag2 = 0;
    double textReal = 0;
    std::int32_t textLong = 0;         // line spacing -3, -2, -1
    std::int16_t textShort = 0;        // 0 left, 1 centre, -1 right
    std::array<double, 4> textRect2{}; // scaled
    std::array<double, 4> textRect3{}; // scaled
    std::int64_t textLength = 0;
    std::array<DDBPoint, 4> textCorners{};
    std::string textBytes; // textLength bytes, line breaks as 13
    std::int64_t runCount = 0;
    std::vector<PhQVTextScript> runs;
    std::uint64_t textRef = 0;
    std::int16_t textShort2 = 0;
    void serialize(archive& ar) override;
};

// Type 48; ends at 354.
struct PhQVBitmap : PhQVFillShape {
    std::array<DDBPoint, 4> bitmapCorners{};
    std::array<std::int16_t, 4> sourceRect{};
    std::int32_t bitmapIndex = 0;
    float bitmapReal = 0;
    std::uint64_t bitmapRef = 0;
    void serialize(archive& ar) override;
};

// Type 51.
struct PhQVGroup : PhQVShape {
    std::uint64_t memberCount = 0;
    std::vector<std::uint64_t> members;
    std::uint64_t groupRef = 0;
    void serialize(archive& ar) override;
};

// Type 53.
struct PhQVMetaPoly : PhQVFillShape {
    std::array<double, 3> metaPoint{}; // scaled
    std::uint8_t closed = 0;
    std::int32_t metaLong1 = 0;
    std::int32_t metaLong2 = 0;
    std::uint64_t memberCount = 0;
    std::vector<std::uint64_t> members;
    std::uint64_t metaRef = 0;
    std::uint8_t metaFlag = 0;
    std::int16_t metaShort = 0;
    void serialize(archive& ar) override;
};

// Type 100; ends at 418.
struct PhQVParallelLine : PhQVShape {
    PhParallelInfo parallel;
    std::uint64_t parallelRef = 0;
    std::int16_t parallelShort = 0;
    std::array<DDBPoint, 6> parallelPoints{};
    std::int32_t parallelLong = 0;
    std::int16_t parallelShort2 = 0;
    void serialize(archive& ar) override;
};

// Ends at 212. In 7.0 the font is named: the face as a string and a float size in points.
struct PhQVDimension : PhQVFillShape {
    std::uint16_t dimFlags = 0;
    std::int32_t dimFontId = 0;
    std::int32_t dimFontSize = 0;
    std::string dimFontName; // 7.0
    float dimFontPoints = 0; // 7.0
    void serialize(archive& ar) override;
};

struct PhQVAssocDim : PhQVDimension {
    PhQVAssocDim() { format.textCentred = 1; }
    double dimReal = 0;
    PhDimFormat format;
    PhDimStandard standard;
    std::array<float, 16> dimLengths{}; // scaled
    std::string valueText;
    std::string tolerance1Text;
    std::string tolerance2Text;
    std::uint64_t dimRef = 0;
    std::int32_t labelFlag = 0; // above 0: labelText follows (6.0)
    std::string labelText;      // 7.0: the format's label, inside the format
    void serialize(archive& ar) override;
};

// Types 81 to 86.
struct PhQVLineDim : PhQVAssocDim {
    std::array<DDBPoint, 13> dimPoints{};
    std::int32_t lineDimKind = 0;
    double lineDimReal1 = 0;
    double lineDimReal2 = 0;
    std::uint64_t lineDimRef = 0;
    void serialize(archive& ar) override;
};

// Type 87.
struct PhQVCenterDim : PhQVAssocDim {
    DDBPoint centre;
    std::array<double, 3> markSize{}; // scaled
    std::uint64_t centreRef = 0;
    void serialize(archive& ar) override;
};

// Type 88.
struct PhQVAngularDim : PhQVAssocDim {
    std::array<DDBPoint, 11> dimPoints{};
    double angleLength = 0; // scaled
    double angleReal1 = 0;
    double angleReal2 = 0;
    std::int16_t angleShort1 = 0;
    double angleReal3 = 0;
    double angleReal4 = 0;
    std::int16_t angleShort2 = 0;
    double angleReal5 = 0;
    std::uint64_t angleRef = 0;
    void serialize(archive& ar) override;
};

// Type 99: the text of a dimension line.
struct PhQVDimStr : PhQVDimension {
    DDBPoint anchor;
    DDBPoint offset;
    std::uint64_t ownerId = 0;
    std::string strText;
    std::uint64_t strRef = 0;
    void serialize(archive& ar) override;
};

// Type 94: an area label.
struct PhQVArea : PhQVDimension {
    double areaReal = 0;
    std::uint64_t ownerId = 0;
    DDBPoint areaPoint;
    std::string areaText;
    std::int16_t areaShort = 0;
    std::int32_t areaLong = 0;
    std::uint64_t areaRef1 = 0;
    std::uint64_t areaRef2 = 0;
    void serialize(archive& ar) override;
};

// Type 103 (7.0 only): segments between points; everything after the fill-shape part.
struct PhQVWall : PhQVFillShape {
    struct Segment {
        std::int32_t start = 0;
        std::int32_t end = 0;
    };
    std::uint64_t segmentCount = 0;
    std::vector<Segment> segments; // each index a sign-extended 64-bit value
    std::uint64_t wallPointCount = 0;
    std::vector<DDBPoint> wallPoints;
    PhParallelInfo wallParallel;
    std::uint64_t wallRef = 0;
    void serialize(archive& ar) override;
};

// A new empty record of the class of a type id (6.0 numbers, kWall for the 7.0 wall); an id
// no class has raises CArchiveException(badFormat) before anything is allocated.
std::unique_ptr<PhQVShape> CreateRecord(std::int32_t typeId);

// One element of the property list after a record.
struct PhPropListElem : serializable {
    std::int32_t propTag = 0;
    std::int64_t propValue1 = 0;
    std::int64_t propValue2 = 0;
    std::vector<std::uint8_t> propBytes; // int32 count, then the bytes
    void serialize(archive& ar) override;
};
constexpr std::size_t kPropListElemMinBytes = 24;

// What follows a record: the five object-information values when its objectInfoFlag is set,
// and the property list when its propListMode is 0 or 1.
struct RecordTrailer {
    std::array<std::string, 5> info;
    std::vector<PhPropListElem> properties;
};

// Reads one framed record: the head, the record of its type and its trailer.
std::unique_ptr<PhQVShape> LoadRecord(archive& ar, RecordTrailer& trailer);
// Writes a record (its typeId set), its trailer and, afterwards, its body length. The
// property list holds one element (tag 102, the label's object number) when labelId is not
// 0, then the converter's extra items (tags 600 + i).
void StoreRecord(converter& conv, PhQVShape& record, const std::array<std::string, 5>& info,
                 std::int64_t labelId = 0);

} // namespace formatQV60
