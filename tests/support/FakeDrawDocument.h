#pragma once

// A stand-in for the drawing document in tests of the drawing context: a palette, the dash
// table, a fill list of owned patterns and gradients, and the Hide Fills flag.

#include "geometry/drawing/DrawDocument.h"
#include "geometry/DrawPrim.h"

#include <memory>
#include <vector>

namespace testsupport {

class CFakeDrawDocument : public CDrawDocument {
public:
    explicit CFakeDrawDocument(std::vector<PALETTEENTRY> entries = {})
    {
        palette.CreatePalette(entries);
        std::copy(kDefaultDashTable.begin(), kDefaultDashTable.end(), dashTable.begin());
    }

    int GetDocVersion() const override { return kCurrentVersion; }
    std::span<CPackedDIB> GetPatternSlots() override { return patterns; }
    int GetPatternCount() const override { return 0; }
    std::span<CGradientPack> GetGradientSlots() override { return gradients; }
    int GetGradientCount() const override { return 0; }
    CPackedItemArray& GetFillList() override { return fillList; }
    const CPalette* GetColorPalette() const override { return &palette; }
    const BYTE* GetDashTable() const override { return dashTable.data(); }
    bool GetHideFills() const override { return hideFills; }

    // Appends an owned entry; answers its fill-list index.
    int AddPattern(const CDib& dib)
    {
        fillList.push_back(CPackedItem::OwnPattern(std::make_unique<CPackedDIB>(dib.ToPacked())));
        return int(fillList.size()) - 1;
    }
    int AddGradient(const CGradientPack& gradient)
    {
        fillList.push_back(CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient)));
        return int(fillList.size()) - 1;
    }

    CPalette palette;
    std::array<BYTE, kDashStyles * kDashRowBytes> dashTable{};
    bool hideFills = false;
    std::vector<CPackedDIB> patterns;
    std::vector<CGradientPack> gradients;
    CPackedItemArray fillList;
};

} // namespace testsupport
