#pragma once

// Any number of shapes, groups included, bound into one shape. The group owns its members
// (the front-most first), forwards drawing, editing and records to them, keeps no geometry
// of its own beyond the cached extents and datum, and reports the pen and fill its unlocked
// members share.

#include "shapes/BoxTrackContext.h"
#include "shapes/QVShape.h"

#include <deque>
#include <vector>

// The box is the group's extents when the drag began, then dragged.
class CGroupTrackContext : public CBoxTrackContext {
public:
    using CBoxTrackContext::CBoxTrackContext;
    LongPoint offset; // the last displacement of a whole-shape move
};

class CQVGroupShape : public CQVShape {
    ZANDREL_SERIAL(CQVGroupShape, CQVShape, 1)

public:
    CQVGroupShape();
    // Takes ownership of the shapes, in order. The creator updates the extents afterwards.
    explicit CQVGroupShape(const std::vector<CQVShape*>& shapes);
    explicit CQVGroupShape(CQVShape* shape);
    ~CQVGroupShape() override;

    // Reading refuses a member that is the group itself, one it already holds (at any level)
    // and a group that is being read around it: each would be owned twice.
    void Serialize(CArchive& ar) override;
    std::int16_t GetDefaultDatumType() const override;
    LongPoint* CalcDefaultDatum(LongPoint* out) const override;
    LongPoint* CalcCenterDatum(LongPoint* out) const override;
    LongRect* CalcExtents(LongRect* out) const override;
    LongRect* ExtendForPen(LongRect* rect) const override;
    PenModel* GetPenModel() override;
    bool ApplyPenModel(const PenModel& pen, BYTE mask) override;
    FillModel* GetFillModel() override;
    void SetFillModel(const FillModel& fill) override;
    void ApplyFillModel(const FillModel& fill, int mask) override;
    void SetFillOpacity(int opacity) override;
    bool GetFillOpacity(int* out) const override;
    int GetNumShapePoints() const override;
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    bool PtInFill(POINT pt, const CMapper& mapper) override;
    void DoShapeOffset(const LongPoint& delta) override;
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot) override;
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    void UpdateMeasure(CShapeView* view) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    void RecalcDim(const CMapper& mapper) override;
    int FindHandleInRect(LongPoint* out, const LongRect& rect, int flags) const override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    void RemoveAreaLabel(CShapeView* view) override;
    double GetTotalArea(const MeasureScale& scale) const override;
    const ShowSizeLayout* GetShowSizeLayout() const override;
    void FillShowSize(ShowSizeValues* values, std::int32_t handle) override;
    void ApplyShowSize(const ShowSizeValues* values, std::int32_t handle) override;
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    int WriteQvd(CQvdContext& context) override;
    // The members' records first (head first, the group as their parent), then the group's
    // record listing the members that wrote one; the records written, or 0 and nothing when
    // no member wrote any.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    int WriteQV70(formatQV60::converter& conv) override;
    int CountShapes() const override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;
    void RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                             std::span<int> remap) override;
    void MergePatterns(CShapeDocument* destination, CShapeDocument* source) override;
    void CollectShapes(std::vector<CQVShape*>& out) override;
    void PropagateLinks(CLinkVertexContext* context) override;
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;
    bool RemoveLinks(CLinkVertexList& list) override;
    // Pairs the members with those of the source group in order; a source with fewer members
    // raises CInvalidArgException.
    void CopyLinks(CLinkVertexList& list, const CQVShape* source) override;
    int FindLink(const CLinkVertexList& list, int vertex, CQVShape** otherShape) const override;
    CQVShape* FindEdgeHandles(const CEdge& edge, int* first, int* second) override;
    bool BringIntoDrawableRange() override;

    // The fill the unlocked members share (kind 0 when they differ) and their common fill
    // opacity (-1 when none); returns that opacity.
    virtual int GetCommonFill();
    // The pen the unlocked members share: the default pen with their common kind, value and
    // opacity when they agree; returns the common fill opacity.
    virtual int GetCommonPen();

    void AddHead(CQVShape* shape);
    void AddTail(CQVShape* shape);
    // Hands every member, head to tail, to the list; the group is left empty.
    void Ungroup(std::vector<CQVShape*>& out);
    bool ContainsShape(const CQVShape* shape, bool nested) const;
    CQVShape* FindShapeAt(POINT pt, const CMapper& mapper, bool nested);
    bool UpdateExtentsIfContains(const CQVShape* shape);
    // The union of the members' extents, leaving out dimensions unless there is nothing else.
    LongRect GetMembersBounds() const;

    const std::deque<CQVShape*>& GetMembers() const { return members; }

    FillModel commonFill;

private:
    int CommonFillOpacity();

    std::deque<CQVShape*> members; // owned; the head is the front-most
};
