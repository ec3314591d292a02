#pragma once

// A plain line that shows its own length in a label: what exploding a dimension and importing
// foreign dimensions give. The label is the line's attached label (a dimension text, a shape of
// the layer like an area label); the role says how it sits: 0 horizontal, 1 along the line,
// 2 above it, 3 below it.

#include "shapes/QVLineShape.h"

class CQVDimLine : public CQVLineShape {
    ZANDREL_SERIAL(CQVDimLine, CQVLineShape, 1)

public:
    enum Role : std::int16_t { kHorizontal = 0, kAlong = 1, kAbove = 2, kBelow = 3 };

    CQVDimLine() = default;
    CQVDimLine(const LongPoint& start, const LongPoint& end, std::int16_t role);

    // The line's record; the role is not stored but taken back from the label on reading
    // (placement above 2, below 3, turned 1, else 0), so that copies and undo keep it.
    void Serialize(CArchive& ar) override;
    void UpdateExtents() override;
    void SetPenModel(const PenModel& pen) override;
    bool ApplyPenModel(const PenModel& pen, BYTE mask) override;
    void SetFillModel(const FillModel& fill) override;
    bool HasTextParams(BYTE mask) const override;
    TextParams* GetTextParams() override;
    void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override;
    bool PtInFill(POINT pt, const CMapper& mapper) override;
    // The label shows the length in the drawing's units, turned with the line for roles 1 to
    // 3 (never upside down); it stays where it was placed.
    void UpdateMeasure(CShapeView* view) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    bool ConvertToPolygon(std::unique_ptr<CQVShape>* polygon) override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    void MarkUsedPatterns(CShapeDocument* document, std::span<int> used) override;
    void InternPatterns(CShapeDocument* document, std::span<const int> remap) override;
    void EmbedPatterns(const std::vector<CPackedItem>& fillList, std::span<const int> remap) override;

    // The role a label's layout shows.
    static std::int16_t RoleFromLabel(const CQVDimStr& label);
    // The record flags' role bits (0x10 along, 0x18 above); other roles are the label's.
    static std::int16_t RoleFromFlags(std::uint16_t flags, const CQVDimStr* label);

    std::int16_t role = kHorizontal;
};
