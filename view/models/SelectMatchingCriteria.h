#pragma once

// What Select Special looks for: the choices of the Select Special dialog, which the view
// applies to the active layer.

#include <array>
#include <string>

struct SelectMatchingCriteria {
    int kind = 0;     // 0 all, 1 text, 2 general shape, 3 dimension
    int subKind = -1; // the row of the kind's sub-kind list
    bool penOn = false;
    bool penPattern = false; // false: a palette colour, true: a fill-list pattern
    int penValue = 1;
    bool fillOn = false;
    bool fillPattern = false;
    int fillValue = 0;
    bool weightOn = false;
    int weightCode = 1;
    bool dashOn = false;
    int dashIndex = 0;
    std::array<bool, 5> infoOn{};
    std::array<std::string, 5> infoText; // in the edition's code page
};
