#pragma once

// The shape base with a fill: the base of every closed or area-like shape. The fill region is
// the path that DrawFillOutline traces (by default the outline).

#include "shapes/QVShape.h"

class CQVFillShape : public CQVShape {
    ZANDREL_SERIAL(CQVFillShape, CQVShape, 1)

public:
    CQVFillShape();
    ~CQVFillShape() override;

    // The shape base's record, then the fill.
    void Serialize(CArchive& ar) override;
    bool IsFilled() const override;
    FillModel* GetFillModel() override;
    void SetFillModel(const FillModel& fill) override;
    bool GetFillRegion(CRgn* region, CDrawContext& dc) override;
    void SetFillOpacity(int opacity) override;
    bool GetFillOpacity(int* out) const override;
    void DrawFill(CDrawContext& dc) override;
    void DrawFillOutline(CDrawContext& dc) override;
    bool PtInFill(POINT pt, const CMapper& mapper) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    int WriteQvd(CQvdContext& context) override;
    // The common header and the fill record at 42 of the context's record; writes nothing.
    int WriteZ55(CZ55Context& context) override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;
    void RemapCopiedPatterns(CShapeDocument* destination, CShapeDocument* source,
                             std::span<int> remap) override;
    void MergePatterns(CShapeDocument* destination, CShapeDocument* source) override;

    // Re-labels the corners of a rotated rectangle so that corner 0 is the top-left one in the
    // shape's own frame again.
    void NormalizeCorners(LongPoint corners[4]) const;

    FillModel fill;
};
