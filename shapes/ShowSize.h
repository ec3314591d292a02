#pragma once

// The Show Size palette's row of a shape class and the values the palette and the shape
// exchange.

#include "geometry/Fixed.h"

#include <array>
#include <cstdint>

// Value kinds of a Show Size field: a plain number, a whole number, a Fixed angle, a Fixed
// length (document units).
constexpr int kShowSizeNumber = 1;
constexpr int kShowSizeInteger = 2;
constexpr int kShowSizeAngle = 3;
constexpr int kShowSizeLength = 4;

// String ids of labels more than one row shows.
constexpr int kShowSizeWidthLabel = 609;
constexpr int kShowSizeHeightLabel = 610;
constexpr int kShowSizePercentLabel = 643;

struct ShowSizeLayout {
    struct Field {
        int labelId = 0; // string id of the field's label
        int kind = 0;    // kShowSizeNumber .. kShowSizeLength
    };
    int titleId = 0;
    int fieldCount = 0;
    std::array<Field, 6> fields{};
};

struct ShowSizeEntry {
    double number = 0.0;
    std::int32_t integer = 0;
    Fixed angle = 0;
    Fixed length = 0;
};

struct ShowSizeValues {
    // Entries 0-5 are the fields of the shape's row; 6 and 7 the datum (lengths).
    static constexpr int kDatumX = 6;
    static constexpr int kDatumY = 7;
    std::array<ShowSizeEntry, 8> entries{};
};
