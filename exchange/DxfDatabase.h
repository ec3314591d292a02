#pragma once

// A drawing read from a DXF file: the header values, the tables, the blocks and model space,
// as the import converts them. Every text is UTF-8. Coordinates are the file's own: points of
// the kinds that live in an object coordinate system (circles, arcs, light polylines, 2D
// polylines, texts, block references, traces and solids) are in that system, given by the
// entity's extrusion (DxfOcsToWcs turns them into world coordinates).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct DxfPoint {
    double x = 0, y = 0, z = 0;
};

// The world point of a point in the object coordinate system of the extrusion (the arbitrary
// axis rule); the extrusion need not be of unit length, a zero one counts as (0, 0, 1).
DxfPoint DxfOcsToWcs(const DxfPoint& extrusion, const DxfPoint& p);

// Colour numbers of entities and layers.
constexpr int kDxfColorByBlock = 0;
constexpr int kDxfColorByLayer = 256;
// Line weights (hundredths of a millimetre, or these).
constexpr int kDxfWeightByLayer = -1;
constexpr int kDxfWeightByBlock = -2;
constexpr int kDxfWeightDefault = -3;

struct DxfLayer {
    std::string name;
    int color = 7; // negative: the layer is off, its colour is the magnitude
    bool frozen = false;
    bool locked = false;
    std::string lineType = "CONTINUOUS";
    int lineWeight = kDxfWeightDefault;
    std::optional<std::int32_t> trueColor; // 0x00RRGGBB

    bool IsOff() const { return color < 0; }
};

struct DxfLineType {
    std::string name;
    std::string description;
    double patternLength = 0;   // 40
    int declaredDashes = 0;     // 73, as the file states it
    std::vector<double> dashes; // 49, as many as arrived
};

struct DxfTextStyle {
    std::string name;
    int flags = 0;
    double fixedHeight = 0;
    double widthFactor = 1;
    double oblique = 0;
    std::string fontFile;    // 3
    std::string bigFontFile; // 4
    // The extended data of the program that wrote the style: a TrueType typeface and its flags.
    std::string typeface;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};

// Entity kinds. A kind is also "kind of" the kinds DxfIsKindOf names: attributes and attribute
// definitions are texts, multiple inserts and tables are block references, wipeouts images.
enum class DxfKind {
    Line,
    Point,
    Circle,
    Arc,
    Ellipse,
    Spline,
    LwPolyline,
    Polyline2d,
    Polyline3d,
    PolygonMesh,
    PolyFaceMesh,
    Insert,
    MInsert,
    Text,
    Attrib,
    AttDef,
    MText,
    Dimension,
    Leader,
    Trace,
    Solid,
    Face,
    Ray,
    XLine,
    Region,
    Hatch,
    Image,
    Wipeout,
    Tolerance,
    Solid3d,
    OleFrame,
    Body,
    MLine,
    Other,
};

bool DxfIsKindOf(DxfKind kind, DxfKind base);

struct DxfEntity {
    explicit DxfEntity(DxfKind k) : kind(k) {}
    virtual ~DxfEntity() = default;
    DxfEntity(const DxfEntity&) = delete;
    DxfEntity& operator=(const DxfEntity&) = delete;

    DxfKind kind;
    std::string typeName; // the file's entity name, "LINE", "ACAD_TABLE", ...
    std::string layer = "0";
    std::string lineType = "BYLAYER";
    int color = kDxfColorByLayer;
    std::optional<std::int32_t> trueColor; // 420, 0x00RRGGBB
    int lineWeight = kDxfWeightByLayer;
    bool invisible = false;  // 60
    bool paperSpace = false; // 67
    DxfPoint extrusion{0, 0, 1};
};

// The entity as the kind T when it is kind of T::kKind, else null.
template <typename T> const T* DxfCast(const DxfEntity& e)
{
    return DxfIsKindOf(e.kind, T::kKind) ? static_cast<const T*>(&e) : nullptr;
}

struct DxfLine : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Line;
    DxfLine() : DxfEntity(kKind) {}
    DxfPoint start, end;
};

struct DxfPointEntity : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Point;
    DxfPointEntity() : DxfEntity(kKind) {}
    DxfPoint position;
};

struct DxfCircle : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Circle;
    DxfCircle() : DxfEntity(kKind) {}
    DxfPoint center; // object coordinates
    double radius = 0;

protected:
    explicit DxfCircle(DxfKind k) : DxfEntity(k) {}
};

// An arc is not kind of circle (as in the import's converter table); it shares the fields.
struct DxfArc : DxfCircle {
    static constexpr DxfKind kKind = DxfKind::Arc;
    DxfArc() : DxfCircle(kKind) {}
    double startAngle = 0, endAngle = 360; // degrees, counter-clockwise about the extrusion
    DxfPoint StartPoint() const;           // world coordinates
    DxfPoint EndPoint() const;
};

struct DxfEllipse : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Ellipse;
    DxfEllipse() : DxfEntity(kKind) {}
    DxfPoint center;    // world coordinates
    DxfPoint majorAxis; // from the centre
    double ratio = 1;   // minor to major
    double startParam = 0, endParam = 6.283185307179586;
    DxfPoint MinorAxis() const; // extrusion x major axis, scaled by the ratio
    bool IsClosed() const;
    DxfPoint PointAt(double param) const;
};

struct DxfSpline : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Spline;
    DxfSpline() : DxfEntity(kKind) {}
    int flags = 0; // 1 closed, 2 periodic, 4 rational, 8 planar
    int degree = 3;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<DxfPoint> controlPoints; // world coordinates
    std::vector<DxfPoint> fitPoints;
    bool IsClosed() const { return (flags & 1) != 0; }
};

struct DxfLwVertex {
    double x = 0, y = 0;
    double startWidth = 0, endWidth = 0;
    double bulge = 0;
};

enum class DxfSegmentType { Line, Arc, Coincident, Point, Empty };

struct DxfArcSegment {
    double cx = 0, cy = 0; // object coordinates
    double radius = 0;
    double startAngle = 0, endAngle = 0; // radians, counter-clockwise from start to end
    bool clockwise = false;              // the segment runs clockwise from its start vertex
};

struct DxfLwPolyline : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::LwPolyline;
    DxfLwPolyline() : DxfEntity(kKind) {}
    int flags = 0; // 1 closed
    double constantWidth = 0;
    double elevation = 0;
    std::vector<DxfLwVertex> vertices;

    bool IsClosed() const { return (flags & 1) != 0; }
    bool HasWidth() const; // some vertex has a start or end width
    bool HasBulges() const;
    bool IsOnlyLines() const { return !HasWidth() && !HasBulges(); }
    // Segment k runs from vertex k to vertex k + 1 (to vertex 0 for the last of a closed one).
    DxfSegmentType SegmentType(std::size_t k) const;
    // The arc of segment k; false when it is no arc segment.
    bool ArcSegment(std::size_t k, DxfArcSegment& arc) const;
};

enum class DxfVertexKind { Simple, CurveFit, SplineFit, ControlPoint, MeshFace };

struct DxfVertex {
    DxfPoint position;
    double startWidth = 0, endWidth = 0;
    double bulge = 0;
    int flags = 0;                     // 70
    int faceIndices[4] = {0, 0, 0, 0}; // 71-74 of a polyface face record
    DxfVertexKind Kind() const;
};

// POLYLINE with its VERTEX run. The kind says which of 2D, 3D, polygon mesh and polyface mesh
// the flags make it.
struct DxfPolyline : DxfEntity {
    explicit DxfPolyline(DxfKind k) : DxfEntity(k) {}
    int flags = 0;     // 70: 1 closed, 2 curve fit, 4 spline fit, 8 3D, 16 mesh, 32 closed in N, 64 polyface
    int curveType = 0; // 75: 5 quadratic, 6 cubic, 8 Bezier
    double elevation = 0;
    double defaultStartWidth = 0, defaultEndWidth = 0;
    int meshM = 0, meshN = 0; // 71, 72
    std::vector<DxfVertex> vertices;

    enum class Type { Simple, FitCurve, QuadraticSpline, CubicSpline };
    bool IsClosed() const { return (flags & 1) != 0; }
    Type PolyType() const;
    static DxfKind KindForFlags(int flags);
};

struct DxfText : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Text;
    explicit DxfText(DxfKind k = kKind) : DxfEntity(k) {}
    std::string text;    // format codes kept
    DxfPoint position;   // 10, object coordinates
    DxfPoint alignPoint; // 11
    bool hasAlignPoint = false;
    double height = 0;
    double widthFactor = 1;
    double rotation = 0; // degrees
    double oblique = 0;
    std::string style = "STANDARD";
    int generation = 0; // 2 backwards, 4 upside down
    int horizontal = 0; // 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
    int vertical = 0;   // 0 baseline, 1 bottom, 2 middle, 3 top
    // Attributes and attribute definitions:
    std::string tag;
    std::string prompt;
    int attributeFlags = 0;
};

struct DxfAttrib : DxfText {
    static constexpr DxfKind kKind = DxfKind::Attrib;
    explicit DxfAttrib(DxfKind k = kKind) : DxfText(k) {}
};

// The columns a multi-line text is laid out in: the embedded object of a newer file, or the
// extended data of an older one (whose further columns are entities of their own).
struct DxfMTextColumns {
    int type = 0; // 0 none, 1 static, 2 dynamic
    int count = 0;
    double width = 0, gutter = 0;
    bool autoHeight = false;
    bool flowReversed = false;
    std::vector<double> heights; // dynamic columns of manual heights: each column's
};

struct DxfMText : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::MText;
    DxfMText() : DxfEntity(kKind) {}
    std::string contents; // 3 chunks then 1, format codes kept; at most 1 MiB
    DxfPoint location;    // world coordinates
    double height = 0;
    double referenceWidth = 0; // 41
    double actualWidth = 0;    // 42
    double actualHeight = 0;   // 43
    double lineSpacing = 1;    // 44
    int attachment = 1;        // 71
    int direction = 1;         // 72
    std::string style = "STANDARD";
    DxfPoint xDirection{1, 0, 0}; // 11, or from the rotation 50
    // The direction came from the rotation: it lies in the object coordinate system.
    bool directionFromRotation = false;
    double definedHeight = 0; // 46
    DxfMTextColumns columns;
    std::string handle; // 5, its letters in upper case
    // Before R2018 each further column of a text in columns is a text of its own, carrying
    // the whole text's width: their handles (so written), in the first column's extended data.
    std::vector<std::string> linkedColumns;
};

struct DxfInsert : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Insert;
    explicit DxfInsert(DxfKind k = kKind) : DxfEntity(k) {}
    std::string blockName;
    DxfPoint insertion; // object coordinates
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double rotation = 0; // degrees
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
    std::vector<std::unique_ptr<DxfAttrib>> attributes;
};

struct DxfDimension : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Dimension;
    DxfDimension() : DxfEntity(kKind) {}
    // 0 rotated, 1 aligned, 2 two-line angular, 3 diameter, 4 radius, 5 three-point angular,
    // 6 ordinate (the low bits of 70).
    int Type() const { return flags & 7; }
    int flags = 0;
    std::string blockName;
    std::string style;
    std::string text;        // override, format codes kept
    DxfPoint definition;     // 10
    DxfPoint textMiddle;     // 11
    DxfPoint points[4];      // 13, 14, 15, 16 (16: the arc point of the two-line angular kind)
    double rotation = 0;     // 50, degrees
    double leaderLength = 0; // 40
};

struct DxfLeader : DxfEntity {
    static constexpr DxfKind kKind = DxfKind::Leader;
    DxfLeader() : DxfEntity(kKind) {}
    bool arrowhead = true;                // 71
    int pathType = 0;                     // 72: 0 straight, 1 spline
    bool hookLine = false;                // 75
    bool hookOnX = false;                 // 74: the hook line runs along the x direction
    double textHeight = 0, textWidth = 0; // 40, 41
    std::vector<DxfPoint> vertices;
    DxfPoint horizontalDirection{1, 0, 0}; // 211
};

// TRACE, SOLID and 3DFACE: four corners (a three-corner solid repeats its third).
struct DxfFace : DxfEntity {
    explicit DxfFace(DxfKind k) : DxfEntity(k) {}
    DxfPoint corners[4];
    bool hasCorner3 = false;
    int invisibleEdges = 0; // 70 of a 3DFACE
};

// The kinds the import only reports, with what their extents need.
struct DxfOtherEntity : DxfEntity {
    explicit DxfOtherEntity(DxfKind k) : DxfEntity(k) {}
    std::vector<DxfPoint> points; // images: corner, u, v, size; frames and multi-lines: points;
                                  // rays and lines: base, direction; tolerances: insertion, x direction
    std::string text;             // tolerances: what the frames hold, format codes kept
    bool closed = false;          // multi-lines: the last vertex joins the first
};

using DxfEntityList = std::vector<std::unique_ptr<DxfEntity>>;

struct DxfBlock {
    std::string name;
    int flags = 0;
    DxfPoint basePoint;
    std::string layer = "0";
    DxfEntityList entities;
    // The block reaches itself, directly or through other blocks: converting or measuring it
    // would not end.
    bool selfReferencing = false;
};

// Table and block names compare without regard to ASCII case: the key a name is found by.
std::string DxfNameKey(std::string name);

class CDxfDatabase {
public:
    std::string version = "AC1009"; // $ACADVER
    std::string codePage;           // $DWGCODEPAGE as the file names it
    std::string currentLayer;       // $CLAYER; empty when the file names none
    int insUnits = 0;               // $INSUNITS: the unit the file's lengths are in; 0 when it names none
    std::optional<DxfPoint> extMin, extMax; // $EXTMIN, $EXTMAX when the file gives them
    // Layer "0" always comes first.
    std::vector<DxfLayer> layers;
    std::vector<DxfLineType> lineTypes;
    std::vector<DxfTextStyle> textStyles;
    std::vector<std::unique_ptr<DxfBlock>> blocks;
    // ENTITIES without the paper-space ones, in file order.
    DxfEntityList modelSpace;

    // Look-ups without regard to ASCII case, as table names are matched; null when absent.
    const DxfLayer* FindLayer(const std::string& name) const;
    const DxfLineType* FindLineType(const std::string& name) const;
    const DxfTextStyle* FindTextStyle(const std::string& name) const;
    const DxfBlock* FindBlock(const std::string& name) const;

    // Moves layer "0" to the front of the layers, adding it when the file has none.
    void PutLayerZeroFirst();

    // Called once the file is read: indexes the blocks, marks the ones that reach themselves and
    // drops block references whose block is missing.
    void FinishBlocks();

private:
    std::map<std::string, const DxfBlock*> m_blockIndex; // by upper-case name
};
