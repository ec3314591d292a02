#pragma once

// The base of every dimension: its own copies of a dimension standard and of the format of its
// type, the text object that shows the value, and the two end-mark kinds of its line. The text
// follows every transformation, pen, fill and text change of the dimension, a click on the
// text grabs handle 2, and the standard follows the drawing's unit system. The geometry, the
// handles and the measured value are the subclasses'.

#include "dimensions/units/DimData.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "shapes/QVShape.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CQVDimStr;
class CQvdContext;
class CShapeRecord;
class CSwapCursor;
class CZ55Context;

// The part of a measuring dimension's drag that every kind shares: an owned copy of the
// text, laid out with the copied geometry and given to the shape when the drag completes.
class CDimTrackContext : public CTrackContext {
public:
    CDimTrackContext();
    ~CDimTrackContext() override;
    // The view's mapper for the layouts, or a plain one without a view.
    const CMapper& Mapper() const;
    std::unique_ptr<CQVDimStr> text;
};

class CQVAssocDim : public CQVShape {
    ZANDREL_SERIAL(CQVAssocDim, CQVShape, 1)

public:
    // For reading: a default format, marks 6 and 6, no text.
    CQVAssocDim();
    // Copies of the standard and the format (label included), the marks, and a new text that
    // is shown and has no owner.
    CQVAssocDim(const DimStandard& standard, const DimFormat& format, BYTE startMark, BYTE endMark);
    ~CQVAssocDim() override;

    // The shape, the standard, the format, the two marks and the text, which must be a new
    // object of the text class.
    void Serialize(CArchive& ar) override;
    // The pen's margin, a square around each marked end of the dimension line, and the outside
    // lines when the marks sit outside.
    LongRect* ExtendForPen(LongRect* rect) const override;
    void UpdateExtents() override;
    void SetPenModel(const PenModel& pen) override;
    bool ApplyPenModel(const PenModel& pen, BYTE mask) override;
    // The pen's marks become the dimension's; its own pen keeps none.
    void CopyPenModel(const PenModel& pen) override;
    void SetFillModel(const FillModel& fill) override;
    bool HasTextParams(BYTE mask) const override;
    TextParams* GetTextParams() override;
    void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
    void DrawHandles(CDrawContext& dc) override;
    bool PtInFill(POINT pt, const CMapper& mapper) override;
    // 2 in the text, else the shape points.
    int HitTestHandle(POINT pt, const CMapper& mapper) const override;
    void DoShapeOffset(const LongPoint& delta) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    // The standard follows the drawing's unit system.
    void UpdateMeasure(CShapeView* view) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    bool CanExplode() const override { return true; }
    double GetWidth(const MeasureScale& scale) const override;
    double GetHeight(const MeasureScale& scale) const override;
    double GetLength(const MeasureScale& scale) const override;
    double GetPerimeter(const MeasureScale& scale) const override;
    double GetExtentWidth(const MeasureScale& scale) const override;
    double GetExtentHeight(const MeasureScale& scale) const override;
    // The text step: its frame when the format frames it, then its entities.
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    // The dimension part (offsets 0 to 243) of the record the context points at.
    int WriteQvd(CQvdContext& context) override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;

    // The geometry record of the measuring dimensions; none here (nor for centre marks).
    virtual DimData* GetDimData();
    const DimData* GetDimData() const { return const_cast<CQVAssocDim*>(this)->GetDimData(); }

    // After reading a record that keeps the points but not the text's place: the text point,
    // angle and placement as the layout gives them, the stored points kept as they are (a
    // layout again could move them by a rounding unit, and a file would not save back to the
    // same bytes). Without a geometry record, the recalculation.
    virtual void RestoreTextLayout(const CMapper& mapper) { RecalcDim(mapper); }

    // Draws the text with the dimension's standard, and its frame when the format asks.
    void DrawDimText(CDrawContext& dc);
    // Replaces the text (the old one is deleted); the dimension owns the new one.
    void SetDimStr(CQVDimStr* text);
    CQVDimStr* GetDimStr() const { return m_text; }
    // Gives up the text (the caller owns it); the dimension has none afterwards.
    CQVDimStr* DetachDimStr() { return std::exchange(m_text, nullptr); }
    // The label record after a dimension's record when the format shows a non-empty label:
    // a length word n + 1, a length byte n and the label bytes (n at most 255).
    void WriteQvdLabel(CQvdContext& context) const;
    void WriteZ55Label(CZ55Context& context) const;
    // The dimension part (offsets 42 to 247) of the .z55 record the context points at.
    void WriteZ55Dimension(CZ55Context& context);
    // The byte-order programs of the dimension parts: the cursor ends where the class's part
    // begins (244 in .qvd records, 248 in .z55 ones).
    static CSwapCursor SwapQvdDimension(CShapeRecord& record);
    static CSwapCursor SwapZ55Dimension(CShapeRecord& record);
    // The programs from the end of the common header (40 in .qvd records, 42 in .z55 ones) on.
    static CSwapCursor& SwapQvdDimensionBody(CSwapCursor& cursor);
    static CSwapCursor& SwapZ55DimensionBody(CSwapCursor& cursor);
    // Where the class's body of a dimension record begins, after the dimension part.
    static constexpr std::size_t kQvdBody = 244;
    static constexpr std::size_t kZ55Body = 248;
    // The body of the linear and radial dimension records: 13 path-point items, and their
    // byte order.
    static void PutPointItems(CShapeRecord& record, std::size_t body, std::span<const LongPoint, 13> points);
    static CSwapCursor& SwapPointItems(CSwapCursor& cursor);
    // The extents' growth of outside lines of this length in the standard's unit: 86 units
    // an inch, or as the drawing's mapper converts millimetres.
    static Fixed OutsideLineGrowth(const DimStandard& standard);

    DimStandard standard;
    DimFormat format;
    BYTE startMark = 6;
    BYTE endMark = 6;

protected:
    using SwapBody = CSwapCursor& (*)(CSwapCursor&);
    // The whole record of a measuring dimension or centre mark: the dimension part, the type
    // word, the class's words (PutRecordBody), the byte order (the dimension part's, then
    // swapBody's from the body on), then the label when asked and the extras.
    int WriteDimRecord(CQvdContext& context, std::size_t length, std::int16_t type, SwapBody swapBody,
                       bool withLabel = true);
    int WriteDimRecord(CZ55Context& context, std::size_t length, std::int16_t type, SwapBody swapBody,
                       bool withLabel = true);
    // The class's words of its record, put after the dimension part: its body from body on
    // (kQvdBody or kZ55Body) and any head word of its own.
    virtual void PutRecordBody(CShapeRecord&, std::size_t) const {}
    // A drag's copy of the text (none without a text).
    std::unique_ptr<CQVDimStr> CloneDimStr() const;
    // The text copy of a finished drag replaces the text.
    void TakeTrackedText(CDimTrackContext& context);
    // The centre of a rotation preview: the extents' centre, the datum or the given point.
    LongPoint RotationCentre(const RotateParams& rotate) const;
    // The text's box for the lines to leave out (none without a text, or for a filled box);
    // the shape's pen made current.
    std::unique_ptr<CRgn> BeginDimDraw(CDrawContext& dc);
    // Explode's dimension line from start to end: a shown label at its middle goes into the
    // list first, then the line with the given end-mark byte and the text's fill.
    void ExplodeDimLine(std::vector<std::unique_ptr<CQVShape>>& out, const LongPoint& start,
                        const LongPoint& end, BYTE endMarks) const;
    // A plain line with the dimension's pen, for explode.
    std::unique_ptr<CQVShape> ExplodeLine(const LongPoint& start, const LongPoint& end) const;
    // Explode's witness lines (when the format shows them) that have a length.
    void ExplodeWitnessLines(std::vector<std::unique_ptr<CQVShape>>& out, const LongPoint& start1,
                             const LongPoint& end1, const LongPoint& start2, const LongPoint& end2) const;
    // Explode's leader and shoulder of the geometry record, each where it has a length.
    void ExplodeLeader(std::vector<std::unique_ptr<CQVShape>>& out);
    // The text at the geometry record's text point, then the extents.
    void PlaceTextAndExtents();
    // RestoreTextLayout's step: the text's place from a layout of a copy of the record.
    void TakeTextLayout(const DimData& laidOut);
    // The ends of another shape's edge a link ties this dimension to; false when the shape
    // lacks either point (a link read from a file may name any).
    static bool GetLinkedEdge(const CQVShape& other, int startVertex, int endVertex, LongPoint* a,
                              LongPoint* b);
    // A linked change's drag, run at once: the handle to p in the view.
    void FollowHandleTo(CShapeView& view, int handle, const LongPoint& p);
    // The anchors (handles 0 and 1) as link points under the device point.
    void CollectAnchorHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                              const CMapper& mapper);
    // The tolerance of the hit tests: the pen's width in pixels and its border position.
    bool PtOnSegments(POINT pt, const CMapper& mapper,
                      std::initializer_list<std::pair<LongPoint, LongPoint>> segments) const;
    // The arguments of the DXF writers, and the length of outside lines in document units
    // (the standard's outside line length by the unit factor, 0 with the marks inside).
    DxfShapeArgs DxfArgs(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                         int zoomShift, const CPalette* palette) const;
    double DxfOutsideLength(Fixed unitFactor) const;
    // The dimension line of the DXF output with arrows inside: moved for the border, a dashed
    // line set off by its width at the ends without a mark.
    void WriteDXFDimLine(const DxfShapeArgs& args, const LongPoint& start, const LongPoint& end,
                         bool startMarked, bool endMarked) const;
    // A line of the dimension as the screen draws it: broken around its value's box.
    void WriteDXFLineOutsideText(const DxfShapeArgs& args, const LongPoint& a, const LongPoint& b) const;
    // The rest of a dimension line's DXF output: the leader and the shoulder of the geometry
    // record (each where it has a length), then the marks of the line's ends (none for a zero
    // mark), turned outwards with outside lines when the format puts the marks outside.
    void WriteDXFLeaderAndMarks(const DxfShapeArgs& args, const DimData& d, BYTE start, BYTE end,
                                Fixed unitFactor) const;

private:
    template <class Context>
    int WriteDimRecordIn(Context& context, std::size_t length, std::int16_t type, SwapBody swapBody,
                         bool withLabel);

    CQVDimStr* m_text = nullptr; // owned
};
