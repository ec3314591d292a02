#pragma once

// The colours, fill patterns and gradients every new drawing starts with when no saved
// defaults give its own: 83 colours, the 71 patterns of the bitmap resources 5001-5071 and
// 8 gradients, with a fill-list entry for each pattern and then each gradient.

#include "geometry/FillDocument.h"
#include "geometry/GradientPack.h"
#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"

#include <vector>

class CBuiltInFills {
public:
    static constexpr int kColorCount = 83;
    static constexpr int kPatternCount = 71;
    static constexpr int kGradientCount = 8;
    static constexpr UINT kFirstPatternResource = 5001;

    // The colours, index 0 first, flags 0.
    static std::vector<PALETTEENTRY> GetPaletteEntries();
    // Replaces the palette by the built-in one.
    static void CreatePalette(CPalette& palette);

    // Gradient n of 0..7 (an empty gradient for any other n).
    static CGradientPack GetGradient(int n);

    // Loads patterns 0-70 into the document's pattern slots from the resources and gradients
    // 0-7 into its gradient slots, and appends a fill-list entry for each (kind 1 for every
    // pattern, then kind 2 for every gradient). The document's counts must already cover the
    // slots (71 and 8 from construction); it recomputes its pattern hashes itself. False when
    // a pattern resource is missing.
    static bool BuildFills(CFillDocument& document);
};
