#pragma once

// What the shapes need of the drawing document beyond drawing: the active layer's scale, adding
// and deleting shapes (area labels are shapes of their own), the current text parameters, the
// area text in the drawing's units, and the pattern tables that moving shapes between documents
// rewrites. The document implements it; tests use a small stand-in.

#include "geometry/drawing/DrawDocument.h"
#include "geometry/Fixed.h"

#include <cstdint>
#include <span>
#include <string>

class CDimUnit;
class CQVShape;
struct TextParams;

class CShapeDocument : public CDrawDocument {
public:
    // The active layer's scale ratio (first, second).
    virtual ScaleRatio GetActiveLayerScale() const = 0;
    // With replaced null the shape goes to the front of the active layer; otherwise it takes
    // replaced's place. The layer owns it from then on.
    virtual void AddShape(CQVShape* shape, CQVShape* replaced) = 0;
    // Removes the shape and its links from the active layer and deletes it.
    virtual void DeleteShape(CQVShape* shape) = 0;
    virtual const TextParams& GetCurrentTextParams() const = 0;
    // An area in square document units formatted in the drawing's units, with the
    // superscript two.
    virtual std::string FormatArea(double area) const = 0;
    // The drawing's units as measure texts show them, and its unit system as dimension
    // standards count it (1 metric, 0 English).
    virtual const CDimUnit& GetDimUnit() const = 0;
    virtual std::int16_t GetDimUnitSystem() const = 0;
    // The step of snap-grid choice number choice (1-based) of the active layer's scale, as a
    // fraction num / den of document units; 0 / 1 for none.
    virtual void GetSnapGridStep(std::int32_t choice, std::int64_t& num, std::int64_t& den) const = 0;
    // The hashes of the pattern slots (one per slot, kPatternSlots in all).
    virtual std::span<std::int32_t> GetPatternHashes() = 0;
    // The number of pattern and gradient slots in use, after a slot was appended.
    virtual void SetPatternCount(int count) = 0;
    virtual void SetGradientCount(int count) = 0;
};
