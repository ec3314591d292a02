#pragma once

// The base of every drawing object. It holds what every object has (pen, rotation, datum,
// cached extents, the locked flag), what few objects have (five object-information strings,
// an area label) in a side record made only when one of them is set, and the fixed table of
// virtual operations through which the view, the tools, the document and the file writers
// work on any object without knowing its class. The order of the virtual operations below is
// part of the design: keep it.
//
// Handles are the points that define a shape and that the transformations move; shape points
// are the points that get handle marks and hit tests (the handles, plus whatever a class adds).

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"
#include "geometry/LongRect.h"
#include "geometry/MeasureScale.h"
#include "platform/WinTypes.h"
#include "platform/files/Object.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CArchive;
class CBezierEdge;
class CDrawContext;
class CEdge;
class CFile;
class CLinkVertexContext;
class CLinkVertexList;
class CMapper;
class CPackedItem;
class CPalette;
class CQVDimStr;
class CQvdContext;
class CReportRowValues;
class CRgn;
class CShapeDocument;
class CShapeView;
class CZ55Context;
struct ShowSizeLayout;
struct ShowSizeValues;
namespace formatQV60 {
class converter;
}

// Datum types.
constexpr std::int16_t kDatumFree = -1;    // the point stays where it was set
constexpr std::int16_t kDatumCentre = -2;  // the mean of the handles (or a radial centre)
constexpr std::int16_t kDatumDefault = -3; // ask for the class default

// Pivot kinds of a rotation.
constexpr std::int16_t kPivotCentre = 0; // centre of the extents (or a radial centre)
constexpr std::int16_t kPivotDatum = 1;
constexpr std::int16_t kPivotPoint = 2;

// The Rotate tool's preview request.
struct RotateParams {
    Fixed angle = 0;
    std::int16_t pivotKind = kPivotCentre;
    LongPoint pivot;
};

// The state of one drag of a handle or of the whole shape. Each class derives its own,
// holding a working copy of the points the drag changes.
class CTrackContext {
public:
    CTrackContext() = default;
    virtual ~CTrackContext() = default;
    CTrackContext(const CTrackContext&) = delete;
    CTrackContext& operator=(const CTrackContext&) = delete;

    std::int32_t handle = 0;        // -1 the whole shape, -2 the rotation preview
    RotateParams* rotate = nullptr; // handle -2 only
    CShapeView* view = nullptr;     // set by the drag loop
    bool toggle = false;            // free for the class's own use
    bool shiftDown = false;
    bool altDown = false;
};

// What the DXF writers of the shapes pass through from the document's WriteDXF call.
struct DxfShapeArgs {
    CFile* file = nullptr;
    std::string layerName;
    LongRect extents;
    double units = 72.0; // document points per DXF unit
    int zoomShift = 0;
    const CPalette* palette = nullptr;
};

class CQVShape : public CObject {
    ZANDREL_SERIAL(CQVShape, CObject, 1)

public:
    static constexpr int kInfoStrings = 5;
    using InfoStrings = std::array<std::string, kInfoStrings>;

    CQVShape();
    ~CQVShape() override;
    CQVShape(const CQVShape&) = delete;
    CQVShape& operator=(const CQVShape&) = delete;
    // Shapes live in the thread's shape pool (shapes/ShapePool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // The record: pen, rotation, datum type, datum, extents, locked, the five strings and the
    // area label as an object reference.
    void Serialize(CArchive& ar) override;

    virtual bool IsClosed() const;
    virtual std::int16_t GetDefaultDatumType() const;
    virtual LongPoint* CalcDefaultDatum(LongPoint* out) const;
    virtual LongPoint* CalcCenterDatum(LongPoint* out) const;
    virtual LongPoint* GetDatum(LongPoint* out) const;
    virtual void SetDatum(const LongPoint& datum);
    virtual void SetDatumType(std::int16_t type);
    virtual LongRect* CalcExtents(LongRect* out) const;
    // Grows the rectangle by the inked margin: the pen outside the outline and, for open
    // shapes, the end marks.
    virtual LongRect* ExtendForPen(LongRect* rect) const;
    virtual void UpdateExtents();
    virtual LongRect* GetExtents();
    virtual void SetExtents(const LongRect& extents);
    virtual PenModel* GetPenModel();
    virtual void SetPenModel(const PenModel& pen);
    // Copies the parts of the pen the mask names; end marks are refused (false) by shapes
    // that cannot carry them.
    virtual bool ApplyPenModel(const PenModel& pen, BYTE mask);
    virtual void CopyPenModel(const PenModel& pen);
    virtual bool IsFilled() const;
    virtual FillModel* GetFillModel();
    virtual void SetFillModel(const FillModel& fill);
    virtual bool GetFillRegion(CRgn* region, CDrawContext& dc);
    virtual void ApplyFillModel(const FillModel& fill, int mask);
    virtual void SetFillOpacity(int opacity);
    virtual bool GetFillOpacity(int* out) const;
    virtual bool IsParallel() const;
    virtual ParallelAttr* GetParallelAttr();
    virtual void SetParallelAttr(const ParallelAttr& attr);
    virtual bool HasTextParams(BYTE mask) const;
    virtual TextParams* GetTextParams();
    virtual void SetTextParams(const TextParams& params);
    virtual void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc);
    virtual bool IsRadial() const;
    virtual LongPoint* GetCenter(LongPoint* out) const;
    virtual LongPoint* GetRadii(LongPoint* out) const;
    virtual int GetNumShapeHandles() const;
    virtual LongPoint* GetShapeHandle(LongPoint* out, int index) const;
    virtual void SetShapeHandle(int index, const LongPoint& p);
    virtual int FindShapeHandle(const LongPoint& p) const;
    virtual LongPoint* GetStartPoint(LongPoint* out) const;
    virtual LongPoint* GetEndPoint(LongPoint* out) const;
    virtual int GetNumShapePoints() const;
    virtual LongPoint* GetShapePoint(LongPoint* out, int index) const;
    virtual int GetNumShapeEdges() const;
    virtual std::unique_ptr<CEdge> CreateShapeEdge(int index) const;
    virtual std::unique_ptr<CEdge> GetEdgeAtPoint(POINT pt, const CMapper& mapper) const;
    virtual void Draw(CDrawContext& dc);
    virtual void DrawFill(CDrawContext& dc);
    virtual void DrawHandles(CDrawContext& dc);
    virtual void DrawShapeOutline(CDrawContext& dc);
    virtual void DrawFillOutline(CDrawContext& dc);
    virtual bool PtInShape(POINT pt, const CMapper& mapper);
    virtual bool PtOnShape(POINT pt, const CMapper& mapper);
    virtual bool PtInFill(POINT pt, const CMapper& mapper);
    // The last shape point whose 10-pixel square (right and bottom edges excluded) holds pt.
    virtual int HitTestHandle(POINT pt, const CMapper& mapper) const;
    virtual void DoShapeOffset(const LongPoint& delta);
    virtual void DoShapeMove(const LongPoint& target);
    virtual void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor);
    virtual void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement);
    virtual void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot);
    virtual void DoShapeMirror(const LongPoint& a, const LongPoint& b);
    virtual void DoShapeFlip(bool vertical, const LongPoint* doubledCentre);
    virtual void UpdateMeasure(CShapeView* view);
    virtual void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns);
    virtual void RecalcDim(const CMapper& mapper);
    virtual int FindHandleInRect(LongPoint* out, const LongRect& rect, int flags) const;
    virtual bool CanSmooth() const;
    virtual void Smooth();
    virtual bool CanUnsmooth() const;
    virtual void Unsmooth();
    virtual bool CanExplode() const;
    virtual void Explode(std::vector<std::unique_ptr<CQVShape>>& out);
    virtual bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon);
    virtual int InsertVertex(POINT pt, const CMapper& mapper);
    virtual bool CanRemoveVertex() const;
    virtual void RemoveVertex(int index, std::unique_ptr<CQVShape>* created);
    virtual std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                              const CMapper& mapper);
    virtual void TrackFeedback(const LongPoint& p, CTrackContext& context);
    virtual void TrackShowSize(CTrackContext& context);
    virtual void TrackWireFrame(CDrawContext& dc, CTrackContext& context);
    virtual void TrackComplete(CTrackContext& context);
    virtual bool HasArea() const;
    virtual double GetArea(const MeasureScale& scale) const;
    virtual void RemoveAreaLabel(CShapeView* view);
    // The attached label when it is shown.
    virtual CQVDimStr* GetAreaLabel() const;
    virtual double GetWidth(const MeasureScale& scale) const;
    virtual double GetHeight(const MeasureScale& scale) const;
    virtual double GetLength(const MeasureScale& scale) const;
    virtual double GetPerimeter(const MeasureScale& scale) const;
    virtual double GetExtentWidth(const MeasureScale& scale) const;
    virtual double GetExtentHeight(const MeasureScale& scale) const;
    virtual double GetTotalArea(const MeasureScale& scale) const;
    virtual int GetValueAsNumber(std::int16_t field) const;
    virtual bool MatchValues(const CReportRowValues& criteria, const CReportRowValues& row) const;
    virtual const ShowSizeLayout* GetShowSizeLayout() const;
    virtual void FillShowSize(ShowSizeValues* values, std::int32_t handle);
    virtual void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle);
    virtual int HitTestVertex(POINT pt, const CMapper& mapper) const;
    virtual void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                          int zoomShift, Fixed resolution, const CPalette* palette);
    // Writes the shape's complete record(s); the number of object records written.
    virtual int WriteQvd(CQvdContext& context);
    // Writes the shape's .z55 record(s) and their extra data; the number of records written.
    // The base fills the common header of the context's current record (none: nothing),
    // stamps the shape's links with its sequence number and counts it.
    virtual int WriteZ55(CZ55Context& context);
    // Writes the shape's version-6.0 record(s) (formats/qv60); the number of records written.
    // The base writes none.
    virtual int WriteQV60(formatQV60::converter& conv);
    // Writes the shape's version-7.0 record(s) through a converter in 7.0 mode (formats/qv60);
    // the base writes what WriteQV60 writes, in the 7.0 layout.
    virtual int WriteQV70(formatQV60::converter& conv);
    virtual int CountShapes() const;
    // The tables are indexed by fill-list index; indexes outside them are ignored.
    virtual void MarkUsedPatterns(CShapeDocument* document, std::span<int> used);
    virtual void InternPatterns(CShapeDocument* document, std::span<const int> remap);
    virtual void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap);
    virtual void RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                                     std::span<int> remap);
    virtual void MergePatterns(CShapeDocument* destination, CShapeDocument* source);
    virtual void CollectShapes(std::vector<CQVShape*>& out);
    virtual void PropagateLinks(CLinkVertexContext* context);
    virtual void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex);
    virtual void FollowLinkedDim(CShapeView* view, int vertex, CQVShape* other, int startVertex,
                                 int endVertex);
    virtual void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                                   const CMapper& mapper);
    virtual bool RemoveLinks(CLinkVertexList& list);
    virtual void CopyLinks(CLinkVertexList& list, const CQVShape* source);
    // 1 when the vertex has a link (otherShape receives the other shape of its group), else 0.
    virtual int FindLink(const CLinkVertexList& list, int vertex, CQVShape** otherShape) const;
    virtual CQVShape* FindEdgeHandles(const CEdge& edge, int* first, int* second);
    // Brings what a file gave the shape within what the drawing code draws exactly (see
    // geometry/DrawableRange.h), extents updated; true when anything changed. The base has
    // nothing to bring: its pen widths are at most 31 points by their code.
    virtual bool BringIntoDrawableRange();

    // A deep copy through an archive in memory (with its own copy of an attached label).
    std::unique_ptr<CQVShape> Clone() const;
    void GetValues(std::string& s1, std::string& s2, std::string& s3, std::string& s4, std::string& s5) const;
    void SetValues(const std::string& s1, const std::string& s2, const std::string& s3, const std::string& s4,
                   const std::string& s5);
    void GetValueStrings(InfoStrings& strings) const { strings = GetInfo(); }
    void SetValueStrings(const InfoStrings& strings);
    // The five object-information strings (all empty on most shapes).
    const InfoStrings& GetInfo() const;
    const std::string& GetInfo(int index) const { return GetInfo()[std::size_t(index)]; }
    void SetInfo(int index, const std::string& text);
    // Whether any of the five strings is set.
    bool HasInfo() const;
    // Re-applies the datum type; a free datum outside the extents falls back to the default.
    void RefreshDatum();
    // The five-pixel test of a device point against a handle's device point.
    static bool PtNearHandle(POINT pt, POINT handlePoint);

    // Area label.
    void SetAreaLabel(CQVDimStr* label);
    CQVDimStr* DetachAreaLabel();
    void DeleteAreaLabel();
    bool HasAreaLabel() const;
    void ShowAreaLabel(bool show, CShapeView* view);
    // The attached label, shown or not.
    CQVDimStr* GetAttachedLabel() const;
    // The attached label, shown or not, as a shape (one that travels with the shape and is
    // measured again when it changes); null without one.
    CQVShape* GetAttachedLabelShape() const;
    // Moves the shown area label with the shape, repainted where it was and where it goes when
    // a view is given.
    void OffsetAreaLabel(const LongPoint& delta, CShapeView* view);

    // Shapes replaced by map operations: the pairs re-point links, the queued shapes are
    // deleted, both by CopyLinksOfClones.
    static void RecordReplacement(CQVShape* replaced, CQVShape* replacement);
    static void QueueForDeletion(CQVShape* shape);
    static void CopyLinksOfClones(CLinkVertexList& list);

    // Runs the drag of a shape point from downPoint (scrolled view pixels); true when the
    // shape changed. The wire frame keeps to the view's drawing area as it is at each showing.
    bool TrackHandle(int handle, POINT downPoint, CShapeView* view);

    // Shared DXF writers of the shape classes.
    static void WriteDXFLine(const DxfShapeArgs& args, const PenModel& pen, const LongPoint& start,
                             const LongPoint& end);
    static void WriteDXFCircle(const DxfShapeArgs& args, const LongPoint& centre, Fixed radius,
                               const PenModel& pen);
    static void WriteDXFPolylineHeader(const DxfShapeArgs& args, const PenModel& pen, int flag);
    static void WriteDXFPolylinePoint(const DxfShapeArgs& args, const LongPoint& p, int dashIndex);
    // p in drawing coordinates, written relative to the drawing's extents (x - left, bottom - y).
    static void WriteDXFVertex(const DxfShapeArgs& args, const LongPoint& p, int dashIndex);
    static void WriteDXFSeqEnd(const DxfShapeArgs& args);
    static std::int16_t GetDXFColorNumber(const PenModel& pen, const CPalette* palette);
    static std::int16_t GetDXFColorNumber(const FillModel& fill, const CPalette* palette);
    static int GetPenPoints(int widthCode);
    static void ShortenSegmentEnds(LongPoint* a, LongPoint* b, Fixed amountA, Fixed amountB);
    static void AdjustDXFLineForEndMarks(const LongPoint& a, const LongPoint& b, const PenModel& pen,
                                         std::uint16_t flags, LongPoint* outA, LongPoint* outB, int zoom);
    static void AdjustDXFLineForBorder(const PenModel& pen, const LongPoint& a, const LongPoint& b,
                                       LongPoint* outA, LongPoint* outB, int zoom);
    // A dashed line, horizontal, vertical or longer than the width both ways, is lengthened
    // at both ends along itself by half the width rounded down to an even number of points.
    static void AdjustDXFLineForWidth(int widthPoints, const LongPoint& a, const LongPoint& b,
                                      LongPoint* outA, LongPoint* outB);
    static void WriteDXFEndMarks(const DxfShapeArgs& args, const LongPoint& a, const LongPoint& b, int kind,
                                 std::uint16_t flags, const PenModel& pen, bool tipAdjust, double tailLength);
    static void FlattenEllipse(std::vector<LongPoint>& points, const LongPoint& centre, Fixed rx, Fixed ry,
                               Fixed startAngle, Fixed endAngle, Fixed rotation, bool fine,
                               const PenModel& pen);
    static LongPoint EllipsePoint(Fixed angle, const LongPoint& centre, Fixed rx, Fixed ry, Fixed rotation);
    static void WriteDXFBezier(const DxfShapeArgs& args, const CBezierEdge& edge, int dashIndex);

    // The trailing records of the shape's .qvd record.
    void WriteQvdExtras(CQvdContext& context);
    // The extra data after the shape's .z55 record: object information, then the references
    // block (area label, run character sets).
    void WriteZ55Extras(CZ55Context& context);

private:
    // The information strings and the attached label (a shape of the document; not owned):
    // made when one of them is set, freed when both are cleared.
    struct Extras;
    std::unique_ptr<Extras> m_extras;

    // Points the shape at a label, or at none; the label's ownership is the caller's business.
    void SetAttachedLabel(CQVDimStr* label);
    // Frees the side record once it holds nothing.
    void DropEmptyExtras();

public:
    // A drawing holds a million lines: the fields are ordered so that the rotation sits in the
    // pen's tail padding and a derived class's first fields in this class's.
    [[no_unique_address]] PenModel pen;
    Fixed rotation = 0; // degrees, kept in [0, 360)
    LongRect extents;
    LongPoint datum;
    std::int16_t datumType = kDatumCentre;
    bool locked = false;
};
