/*
 * Backs the document interface that shapes call with public members, which a test sets before a
 * call and reads after it. The slot tables have their full length from construction while the
 * counts in use start at zero. Shapes passed to AddShape belong to the document until DeleteShape
 * or its own destruction.
 */
#pragma once

// A stand-in for the drawing document in shape tests: the drawing document's tables plus the
// services the shapes call, recording the shapes added and deleted.

#include "dimensions/units/DimUnit.h"
#include "geometry/DrawPrim.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeDocument.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class CFakeShapeDocument : public CShapeDocument {
public:
    // The slot vectors get their length here because the getters hand out spans over them;
    // resizing one later would leave earlier spans dangling.
    explicit CFakeShapeDocument(std::vector<PALETTEENTRY> entries = {})
        : patterns(kPatternSlots), gradients(kGradientSlots), hashes(kPatternSlots)
    {
        palette.CreatePalette(entries);
        std::copy(kDefaultDashTable.begin(), kDefaultDashTable.end(), dashTable.begin());
    }

    int GetDocVersion() const override { return kCurrentVersion; }
    std::span<CPackedDIB> GetPatternSlots() override { return patterns; }
    int GetPatternCount() const override { return patternCount; }
    std::span<CGradientPack> GetGradientSlots() override { return gradients; }
    int GetGradientCount() const override { return gradientCount; }
    CPackedItemArray& GetFillList() override { return fillList; }
    const CPalette* GetColorPalette() const override { return &palette; }
    const BYTE* GetDashTable() const override { return dashTable.data(); }
    bool GetHideFills() const override { return false; }

    ScaleRatio GetActiveLayerScale() const override { return scale; }
    // Takes ownership, so the shape must come from new and must not already be in the list.
    void AddShape(CQVShape* shape, CQVShape*) override { added.emplace_back(shape); }
    void DeleteShape(CQVShape* shape) override
    {
        // Noted before the erase, which destroys an owned shape. A shape that was never added is
        // still recorded but not destroyed.
        deleted.push_back(shape);
        std::erase_if(added, [&](const std::unique_ptr<CQVShape>& s) { return s.get() == shape; });
    }
    const TextParams& GetCurrentTextParams() const override { return textParams; }
    // Ignores dimUnit and unitSystem: 2.5 gives 2.500000 in the C locale.
    std::string FormatArea(double area) const override { return std::to_string(area); }
    const CDimUnit& GetDimUnit() const override { return dimUnit; }
    std::int16_t GetDimUnitSystem() const override { return unitSystem; }
    // Every choice is the step snapStep (num, den); choice 0 is none.
    void GetSnapGridStep(std::int32_t choice, std::int64_t& num, std::int64_t& den) const override
    {
        // With snapStep {1, 4}, choices 1 and 7 both give 1/4, while 0 or a negative choice gives
        // 0/1.
        num = choice > 0 ? snapStep.first : 0;
        den = choice > 0 ? snapStep.second : 1;
    }
    std::span<std::int32_t> GetPatternHashes() override { return hashes; }
    // Moves the count alone; the slots keep their length and the value is not checked against it.
    void SetPatternCount(int count) override { patternCount = count; }
    void SetGradientCount(int count) override { gradientCount = count; }

    CPalette palette;
    std::array<BYTE, kDashStyles * kDashRowBytes> dashTable{};
    std::vector<CPackedDIB> patterns;
    std::vector<CGradientPack> gradients;
    std::vector<std::int32_t> hashes;
    int patternCount = 0;
    int gradientCount = 0;
    CPackedItemArray fillList;
    ScaleRatio scale;
    TextParams textParams;
    CDimUnit dimUnit;
    std::int16_t unitSystem = 0; // English
    // Until a test sets this, positive choices also give 0/1, the same as none.
    std::pair<std::int64_t, std::int64_t> snapStep{0, 1};
    std::vector<std::unique_ptr<CQVShape>> added; // owned like a layer owns them
    std::vector<CQVShape*> deleted;               // addresses only: they are gone
};

} // namespace testsupport
