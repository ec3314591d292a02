#pragma once

// The settings of the fillet and chamfer tools that a drawing file carries. The tools take
// them from the drawing and give them back; until a view holds its own tools the document
// keeps them.

#include "geometry/Fixed.h"

#include <cstdint>

struct FilletChamferSettings {
    // Trim modes: 0 automatic (short ends removed), 1 manual (all pieces kept), 2 no trim.
    Fixed filletRadius = IntToFixed(18);
    std::int32_t filletTrimMode = 0;
    std::int32_t filletSmallerArc = 1; // 1 keeps the arc shorter than a half circle
    Fixed chamferLength1 = IntToFixed(18);
    Fixed chamferLength2 = IntToFixed(18);
    std::int32_t chamferTrimMode = 0;

    friend bool operator==(const FilletChamferSettings&, const FilletChamferSettings&) = default;
};
