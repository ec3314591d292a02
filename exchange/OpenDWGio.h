#pragma once

// The translator of a DWG or DXF import: it turns the model space of a drawing read into a
// CDxfDatabase into layers and shapes of a new document. One translator serves one import;
// every flag of the import lives in it, so nothing carries over to the next one.
//
// Coordinates: the file's units go through the transform (Matrix2D) into document points, the
// top-left corner of the drawing's extents at the origin and y growing downwards.

#include "exchange/DxfDatabase.h"
#include "exchange/DxfExtents.h"
#include "exchange/Matrix2D.h"
#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CDocUserInteraction;
class CHostAppServicesEx;
class CHostProgressMeter;
class CImportMeasureView;
class CLayer;
class CStyledText;
struct CStyledTextStyle;
struct TextParams;
class CQVGroupShape;
class CQVShape;
class CZandrelDoc;

// String ids of the import's messages and of the kinds it cannot convert.
constexpr UINT kIdsImportScaleTooBig = 1037;
constexpr UINT kIdsUnknownOpenError = 6498;
constexpr UINT kIdsUnsupportedObject = 6499; // "A %s has been read which ..."
constexpr UINT kIdsQuadraticSpline = 6500;
constexpr UINT kIdsBezierCurve = 6501;
constexpr UINT kIdsDimensionKind = 6502;
constexpr UINT kIdsTolerance = 6504;
constexpr UINT kIdsMultiLine = 6505;
constexpr UINT kIdsImage = 6506;
constexpr UINT kIdsRegion = 6511;
constexpr UINT kIdsSolid3d = 6514;
constexpr UINT kIdsRay = 6515;
constexpr UINT kIdsConstructionLine = 6516;
constexpr UINT kIdsBody = 6517;
constexpr UINT kIdsHatch = 6519;
constexpr UINT kIdsPolygonMesh = 6522;
constexpr UINT kIdsPolyfaceMesh = 6523;
constexpr UINT kIdsFrame = 6524;
constexpr UINT kIdsMesh = 6508;
constexpr UINT kIdsShapeObject = 6510;
constexpr UINT kIdsViewport = 6513;
constexpr UINT kIdsArcAlignedText = 6521;
constexpr UINT kIdsMultiLeader = 6540;
constexpr UINT kIdsUnderlay = 6541;
// Kinds of the import's own safety limits, reported like the kinds it leaves out.
constexpr UINT kIdsBlockInsideItself = 6525;
constexpr UINT kIdsBlockNestedTooDeep = 6526;
constexpr UINT kIdsTooManyInsertCells = 6527;
constexpr UINT kIdsTooManyObjects = 6528;
// The export's messages.
constexpr UINT kIdsDwgWriteFailed = 6529;
constexpr UINT kIdsUnknownSaveError = 6530;

// Limits of block expansion: a hostile file cannot make the import run away.
constexpr int kMaxBlockDepth = 32;
constexpr std::int64_t kMaxInsertCells = 10000;
constexpr std::int64_t kMaxImportedObjects = 1000000;

// The colour an object of colour index 255 takes, rather than the palette's.
constexpr COLORREF kLightGrey = 0xB3B3B3;

// The palette colour of an AutoCAD colour index (red in the low byte); 0 is black, an index
// outside 0-255 gives that of 7.
COLORREF AciToRgb(int index);
// The nearest colour index (1-255) to an RGB colour (0x00RRGGBB as files hold it).
int NearestAci(std::int32_t rgb);
// The pen width code of a width in whole points: 1 or less 1, then 2, 3, 5, 7, 9, 11, 13.
BYTE WidthCodeForPoints(int points);
// The dash index (0-15) a line type selects among the drawing's dash styles; -1 leaves the
// pen's own.
int DashIndexForLineType(const DxfLineType& lineType);

class COpenDWGio {
public:
    COpenDWGio();
    ~COpenDWGio();
    COpenDWGio(const COpenDWGio&) = delete;
    COpenDWGio& operator=(const COpenDWGio&) = delete;

    // Reads the file through the host services and converts it into doc. False when the file
    // could not be read (the user was told why) or the import was cancelled (IsCancelled).
    // A password-protected drawing throws CProtectedDrawingError, which the open reports.
    bool Import(CZandrelDoc* doc, const std::string& path);
    // Saves the drawing of doc as a DWG file at path: written as DXF into a temporary file of
    // the temporary folder, read back into a database and written as DWG under the meter
    // "Writing DWG File". False when the file was not written (the user was told why) or the
    // export was cancelled (IsCancelled); the file at path is then as it was. The temporary
    // file is gone on every way out, and nothing carries over to the next export.
    bool Export(CZandrelDoc* doc, const std::string& path);
    // Fills the document from the database: transform, layers, then the model-space entities
    // until the import is cancelled.
    // With freeEntities, each model-space entity is freed once converted, so that a large
    // file's entities and its shapes are not all held at once (the import's own database).
    void ConvertDatabase(CDxfDatabase& db, bool freeEntities = false);
    void ComputeTransform(const CDxfDatabase& db);
    // The transform for a drawing of those extents (none: the drawing has no measurable entity).
    void ComputeTransform(const std::optional<DxfExtents>& extents);
    void ConvertLayer(const DxfLayer& layer, int n);
    // The document layer of that name (bytes compared), else layer 0.
    CLayer* FindLayer(const std::string& name) const;
    void ConvertEntity(const DxfEntity& entity);
    // The point through the transform as a document point. With check, a coordinate of 32767
    // points or more (either sign) sets the overflow and cancels the import.
    LongPoint MapPoint(double x, double y, bool check = true);
    // Tells the user once per kind that entities of it are left out.
    void ReportUnsupported(UINT id);
    // The same for a kind that has no name of its own here, named by the file's entity name.
    void ReportUnsupportedName(const std::string& typeName);
    // The entity's colour, line weight and line type on the shape's pen (and fill).
    void ApplyEntityAttributes(CQVShape& shape, const DxfEntity& entity, bool keepFill, bool fillWithColour);
    // The document colour index of an entity colour (7 becomes 0).
    std::uint16_t MapColor(int color, bool onLayer0) const;
    // What a multi-line text's format codes say about its layout beside its characters.
    struct MTextLayoutCodes {
        // Where the line feeds stand that column breaks became.
        std::vector<int> columnBreaks;
        // The horizontal alignment that the paragraph codes give most of the characters (0 left
        // or justified, 1 centre, 2 right), -1 when most have none.
        int paragraphAlign = -1;
        // Characters that no character set we draw holds, appended as "?", each named once.
        std::u32string lostCharacters;
    };
    // Appends the text (UTF-8, MText format and %% codes) to out, starting in the base style;
    // returns the number of bytes appended. Each character goes in the code page of its style's
    // character set; one that set lacks takes a style of a set that holds it. A column break
    // becomes a line feed; what the codes say of the layout goes to layout when given.
    static int ParseMTextFormat(const std::string& text, CStyledText& out, const CStyledTextStyle& base,
                                MTextLayoutCodes* layout = nullptr);

    // The translator's state, by import.
    void SetUnits(double dwgUnits, bool perMetre)
    {
        m_dwgUnits = dwgUnits;
        m_perMetre = perMetre;
    }
    void SetDocument(CZandrelDoc* doc) { m_doc = doc; }
    void SetTransform(const Matrix2D& transform) { m_transform = transform; }
    const Matrix2D& GetTransform() const { return m_transform; }
    double GetPointsPerUnit() const { return m_pointsPerUnit; }
    void SetPointsPerUnit(double points) { m_pointsPerUnit = points; }
    double GetLineWeightFactor() const { return m_lineWeightFactor; }
    bool IsCancelled() const { return m_cancelled; }
    // The meter stepped every 1000 converted entities (its Cancel ends the import).
    void SetMeter(CHostProgressMeter* meter) { m_meter = meter; }
    // The most entities the import converts (block expansions stop there).
    void SetObjectLimit(std::int64_t limit) { m_objectLimit = limit; }
    bool IsOverflow() const { return m_overflow; }

private:
    using Converter = std::unique_ptr<CQVShape> (COpenDWGio::*)(const DxfEntity&);
    struct BlockState;
    static const Converter s_converters[];

    // The converters, each declining (nothing back, nothing done) an entity of another kind.
    std::unique_ptr<CQVShape> ConvertArc(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertCircle(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertEllipse(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertSpline(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertLwPolyline(const DxfEntity& entity);
    std::unique_ptr<CQVShape> Convert2dPolyline(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertLine(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertPoint(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertMInsert(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertBlockReference(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertText(const DxfEntity& entity);
    void NoteLostCharacters(std::u32string_view characters);
    std::unique_ptr<CQVShape> ConvertMText(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertDimension(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertLeader(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ConvertFace(const DxfEntity& entity);
    std::unique_ptr<CQVShape> Convert3dPolyline(const DxfEntity& entity);
    std::unique_ptr<CQVShape> ReportOtherKinds(const DxfEntity& entity);

    // The text parameters and base style of a text entity of that height and style, and of
    // that text (UTF-8, format codes kept).
    void BaseTextStyle(const DxfEntity& entity, double height, const std::string& styleName,
                       const std::string& utf8Text, TextParams& params, CStyledTextStyle& base,
                       double& scaledHeight);
    // The block's entities converted under the transform of one reference cell (the block
    // stack, depth and object limits checked first); false when the block was not expanded.
    bool ExpandBlock(const DxfBlock& block, const DxfInsert& insert, const DxfPoint& cell);
    // The width of a multi-line text's frame, margins included: the wrap width (file units),
    // widened to hold the widest word; 0 for a text without a wrap width.
    Fixed MTextFrameWidth(const CStyledText& styled, double wrapWidth);
    // Characters [from, to) of a styled text as a text of their own.
    static CStyledText SliceOfText(const CStyledText& styled, int from, int to);
    // One column of a multi-line text: a text standing on the anchor as its attachment in params
    // says (capitals: the text's height in points), its lines aligned by lineAlign and wrapped
    // in a frame of that width, margins included (none when 0).
    void PlaceMTextColumn(const CStyledText& styled, const TextParams& params, BYTE lineAlign,
                          const LongPoint& anchor, Fixed angle, Fixed frameWidth, double capitals);
    // The parts of a text in columns (each from a column break on), wrapped in frames of that
    // width, cut further after the lines their column's height holds as the file counts them:
    // the characters of each column.
    std::vector<CStyledText> FlowIntoColumns(const std::vector<CStyledText>& parts, const TextParams& params,
                                             Fixed frameWidth, const DxfMText& mtext);
    // The further columns of older files' texts in columns (by handle) and their width.
    std::unordered_map<std::string, double> m_linkedColumnWidths;
    void NoteLinkedColumns(const DxfEntity& entity);
    // The reference's attributes converted into the current group.
    void ConvertAttributes(const DxfInsert& insert);
    // Whether another block may be expanded now; warns once when not.
    bool MayExpand(const DxfBlock& block);
    // Counts a converted entity and steps the meter.
    void CountEntity();

    // A 3D face's visible edges: a closed polygon, or a group of lines when some are hidden.
    void ConvertFaceEdges(const DxfFace& face);
    // Simple and cubic polylines of both kinds.
    std::unique_ptr<CQVShape> ConvertPolyline(const DxfPolyline& polyline, bool is3d);
    // A light polyline's segments as lines, a polygon or a group, placed here.
    void ConvertLwSegments(const DxfLwPolyline& polyline, const DxfEntity& attributes);
    // The world point through the transform.
    LongPoint MapWorld(const DxfPoint& p, bool check = true) { return MapPoint(p.x, p.y, check); }
    DoublePoint MapDouble(double x, double y) const;
    // The shape's extents and datum made ready and the shape put in front of the current group
    // or layer.
    void Place(std::unique_ptr<CQVShape> shape);
    // A shape of the entity through the points: a cubic spline or a polygon, or a line of zero
    // length when there are fewer than two.
    std::unique_ptr<CQVShape> CurveThrough(const std::vector<DxfPoint>& points, bool closed, bool cubic,
                                           bool check);
    // Pen width code of a width in points, saturated.
    static BYTE WidthCode(double points);
    const DxfLineType* ResolveLineType(const DxfEntity& entity, bool onLayer0) const;
    int ResolveLineWeight(const DxfEntity& entity, bool onLayer0, bool& fromLayer) const;

    // Unsupported-object warnings.
    bool m_warningsOn = true;
    std::vector<UINT> m_reportedKinds;
    std::vector<std::string> m_reportedNames;
    void AskAboutKind(const std::string& kindText);

    CZandrelDoc* m_doc = nullptr;
    const CDxfDatabase* m_db = nullptr;
    Matrix2D m_transform;
    // While a block reference is converted: the group receiving its shapes; null at
    // model-space level.
    CQVGroupShape* m_currentGroup = nullptr;
    double m_dwgUnits = 12.0;
    bool m_perMetre = false;
    double m_pointsPerUnit = 1.0;
    double m_lineWeightFactor = 1.0;
    std::uint16_t m_blockColor = 0;
    // The layer record of the entity being converted, and that of the enclosing block
    // reference when it is not on layer "0".
    const DxfLayer* m_currentLayer = nullptr;
    const DxfLayer* m_blockLayer = nullptr;
    const DxfInsert* m_currentBlockRef = nullptr;
    // The document layer of the entity being converted.
    CLayer* m_targetLayer = nullptr;
    // The layer record and document layer of each entity layer name met so far, while the
    // database and the document's layers stay the same.
    struct LayerPair {
        const DxfLayer* record = nullptr;
        CLayer* layer = nullptr;
    };
    std::unordered_map<std::string, LayerPair> m_layerCache;
    // Text measuring: the fixed resolution, and the metrics of each font met so far.
    int m_textDpi = 0;
    // Characters of the texts that no character set holds, each once, for the import to name.
    std::u32string m_lostCharacters;
    struct FontSizes {
        int averageWidth = 0;
    };
    std::vector<std::pair<LOGFONTA, FontSizes>> m_fontMetrics;
    FontSizes CachedFontMetrics(const LOGFONTA& font);
    // The average character width of the font without a width of its own.
    LONG NaturalCharWidth(const LOGFONTA& font);
    const CDxfDatabase* m_layerCacheDb = nullptr;
    int m_layerCacheCount = -1;
    // While model space is converted, each layer's new shapes go to its back in the order they
    // came; when the conversion ends they are turned round and moved in front of what the layer
    // held, the last in front (one move per layer instead of an insertion at the front per shape,
    // and no second list of them).
    bool m_collecting = false;
    // ConvertDatabase in three steps, so that an import can hand model space over one entity
    // at a time: the transform for the drawing's extents and the layers; each entity
    // (ConvertEntity); then the collected shapes put into their layers.
    void BeginModelSpace(const CDxfDatabase& db, const std::optional<DxfExtents>& extents);
    void EndModelSpace();
    CLayer* m_layerZero = nullptr; // the document layer made from the file's layer "0"
    // Reads the drawing and converts its model space. A DXF file is read twice: the first read
    // keeps the tables and blocks and measures model space, the second converts it one entity
    // at a time, so a large file's entities and its shapes are never all held at once.
    // False when there was nothing to read.
    bool ReadAndConvert(CHostAppServicesEx& host, const std::string& path);
    // Each layer's shape count before its first new shape.
    std::map<CLayer*, std::size_t> m_collectedFrom;
    // The model-space entities of each layer name the first read met, not yet made room for.
    std::unordered_map<std::string, std::size_t> m_expectedShapes;
    void PutCollectedShapes();
    // Deletes the new shapes of a conversion that did not end.
    void DropCollectedShapes();

    // Model-space block references go behind the shapes of their layer so far, in this
    // order, when the conversion ends.
    std::map<CLayer*, std::vector<std::unique_ptr<CQVShape>>> m_behind;
    // The blocks being expanded, outermost first.
    std::vector<const DxfBlock*> m_blockStack;
    CHostProgressMeter* m_meter = nullptr;
    // Measures dimensions while the drawing has no view of its own.
    std::unique_ptr<CImportMeasureView> m_measureView;
    std::int64_t m_converted = 0;
    std::int64_t m_objectLimit = kMaxImportedObjects;

    bool m_cancelled = false;
    bool m_overflow = false;
};

// After a successful conversion: moves the drawing into the top-left corner of the page area
// and sizes it in pages, then tells the views.
void PlaceImportedDrawing(CZandrelDoc& doc);

// Puts the import in the document's table of other programs' formats (called at start).
void InstallDxfImport();
// Puts the DWG export in that table: Save As DWG works from then on.
void InstallDwgExport();
