#pragma once

// The text block of a drawing: a styled text placed in a box of four corners. An anchor text's
// box always fits its text (no wrapping: it grows and shrinks with the text and its fonts); a
// frame text's box is set by the user and its lines wrap at the box width. The box is stored
// turned by the shape's rotation, its edge from corner 0 to corner 1 being the baseline
// direction.

#include "geometry/drawing/TextLayoutCache.h"
#include "shapes/QVFillShape.h"
#include "shapes/attributes/StyledText.h"

#include <cstdint>

// One drag of a text: the box being dragged.
class CTextTrackContext : public CTrackContext {
public:
    LongPoint points[4];
};

class CQVText : public CQVFillShape {
    ZANDREL_SERIAL(CQVText, CQVFillShape, 1)

public:
    static constexpr std::int32_t kAnchor = 0;
    static constexpr std::int32_t kFrame = 1;

    CQVText() : CQVText(kAnchor) {}
    explicit CQVText(std::int32_t kind) : kind(kind) {}
    ~CQVText() override;

    // The fill-shape record, the kind, the four corners, the text parameters and the styled
    // text's own record.
    void Serialize(CArchive& ar) override;
    // The width is never taken; a colour pen also recolours every character.
    bool ApplyPenModel(const PenModel& pen, BYTE mask) override;
    bool HasTextParams(BYTE) const override { return true; }
    TextParams* GetTextParams() override { return &textParams; }
    void SetTextParams(const TextParams& params) override { textParams = params; }
    // The font and case reach the characters too; with refitBox an anchor text's box is fitted
    // to its new lines. A text is laid out in points: it measures with no drawing context.
    void ApplyTextParams(const TextParams& params, BYTE mask, bool refitBox);
    // As every shape is asked: a context given (shapes that measure with one take it) asks for
    // the refit.
    void ApplyTextParams(const TextParams& params, BYTE mask, CDrawContext* dc) override
    {
        ApplyTextParams(params, mask, dc != nullptr);
    }
    int GetNumShapeHandles() const override { return 4; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override;
    void SetShapeHandle(int index, const LongPoint& p) override;
    // A frame text adds the midpoints of its edges 0-1, 1-2, 2-3 and 3-0.
    int GetNumShapePoints() const override { return kind == kFrame ? 8 : 4; }
    LongPoint* GetShapePoint(LongPoint* out, int index) const override;
    void Draw(CDrawContext& dc) override;
    void DrawHandles(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // Scales the fonts with the points; a ratio of 1 changes nothing.
    void DoShapeScale(std::int32_t numerator, std::int32_t denominator, double factor) override;
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override;
    // Moves the text to the mirrored place; the characters are not mirrored.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    void ResolvePaletteRefs(CShapeDocument* document, bool embedPatterns) override;
    std::unique_ptr<CTrackContext> TrackCreateContext(int handle, RotateParams* rotate,
                                                      const CMapper& mapper) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    void TrackComplete(CTrackContext& context) override;
    double GetWidth(const MeasureScale&) const override { return 0; }
    double GetHeight(const MeasureScale&) const override { return 0; }
    double GetLength(const MeasureScale&) const override { return 0; }
    double GetPerimeter(const MeasureScale&) const override { return 0; }
    double GetExtentWidth(const MeasureScale&) const override { return 0; }
    double GetExtentHeight(const MeasureScale&) const override { return 0; }
    void WriteDXF(CFile* file, const std::string& layerName, const LongRect& extents, double units,
                  int zoomShift, Fixed resolution, const CPalette* palette) override;
    // Nothing for a text without bytes (0); otherwise one record.
    int WriteQvd(CQvdContext& context) override;
    // Nothing for a text without bytes (0); otherwise one record, its extra data and the
    // text body after it.
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    int WriteQV70(formatQV60::converter& conv) override;
    // Following a rectangle, the text first takes its rotation.
    void FollowLinkedVertex(CShapeView* view, int vertex, CQVShape* other, int otherVertex) override;
    // Frame texts only.
    void CollectHitHandles(std::vector<unsigned>& handles, std::vector<CQVShape*>& shapes, POINT pt,
                           const CMapper& mapper) override;

    // Fits an anchor text's box to its text measured in points: from corner 0, the widest line
    // and the height of all lines, plus the text margin on every side.
    void FitBox();
    // The box the text is drawn in: a frame text placed vertically centred or at the bottom
    // has its box shrunk to the text's height there, in points as the text is laid out.
    void GetPlacedBox(LongPoint box[4]) const;
    // Where each line of GetLayout() starts on its baseline, as the view draws it: the placed
    // box's corner, the margins and the line's alignment, turned with the text.
    std::vector<LongPoint> LineOrigins() const;
    // The text's lines in points: a frame text wrapped at its top edge less the margins, an
    // anchor text at its line feeds only. Kept until what decides them changes.
    const CTextLayout& GetLayout() const;

    TextParams textParams;
    std::int32_t kind;
    LongPoint framePoints[4];
    CStyledText styledText;

private:
    mutable CTextLayoutCache m_layout;
};
