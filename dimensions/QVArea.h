#pragma once

// The label that shows the area of a closed shape next to it: a dimension text whose owner is
// the measured shape and whose value is the area in the drawing's units. Unlike a dimension
// text it never turns with its shape.

#include "dimensions/QVDimStr.h"

class CQVArea : public CQVDimStr {
    ZANDREL_SERIAL(CQVArea, CQVDimStr, 1)

public:
    CQVArea();
    // The dimension text's font with character set 0 and no face name.
    CQVArea(bool shown, CQVShape* owner);
    ~CQVArea() override;

    // The label neither moves nor turns.
    void DoShapeRotate(Fixed angle, std::int16_t pivotKind, const LongPoint* pivot) override;
    // The anchor is mirrored, the rotation kept.
    void DoShapeMirror(const LongPoint& a, const LongPoint& b) override;
    // The anchor is flipped about the given point, or about the label's own extents.
    void DoShapeFlip(bool vertical, const LongPoint* doubledCentre) override;
    // Two records: the label's own (0x805E), then its text (99) under the label's id + 1.
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;

private:
    // The datum after the anchor moved: one on a handle is taken again from it, a free one is
    // moved by move.
    template <class Move> void MoveAnchor(const LongPoint& p, Move move);
};
