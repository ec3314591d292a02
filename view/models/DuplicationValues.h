#pragma once

// What the Linear and Circular Duplication dialogs give back, and the dialogs themselves as
// runners the dialog layer installs (none installed: the commands are disabled).

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"

#include <array>
#include <functional>
#include <optional>

class CShapeDocument;

// The counts the dialogs accept (copies including the source).
constexpr int kMinDuplicateCount = 1;
constexpr int kMaxDuplicateCount = 9999;
inline bool IsValidDuplicateCount(long long count)
{
    return count >= kMinDuplicateCount && count <= kMaxDuplicateCount;
}

struct LinearDupValues {
    bool twoDirections = false;
    // Per direction: the copies including the source, and either an X and Y offset or a
    // distance along an angle (degrees, counter-clockwise on the screen).
    std::array<int, 2> count{1, 1};
    std::array<bool, 2> byOffset{false, false};
    std::array<LongPoint, 2> offset{};
    std::array<Fixed, 2> distance{0, 0};
    std::array<Fixed, 2> angle{0, 0};

    // The vector from one copy to the next in that direction, each part to the nearest Fixed.
    LongPoint Step(int direction) const;
};

// A direction entered the other way: the X and Y offsets of a distance along an angle (each to
// the nearest Fixed), and the length and angle in [0, 360) of an offset vector.
LongPoint OffsetOfDistance(Fixed distance, Fixed angle);
void DistanceOfOffset(const LongPoint& offset, Fixed& distance, Fixed& angle);

struct CircularDupValues {
    int copies = 1; // including the source
    bool proportional = true;
    Fixed angle = 0; // degrees
    bool byDatum = false;
    bool rotateCopies = true;
    int rings = 1;
    Fixed radius = 0; // from one ring to the next, document units
    Fixed shift = 0;  // degrees from one ring to the next
    bool nextClick = true;
    LongPoint centre{0, 0};
};

using LinearDupDialogRunner = std::function<std::optional<LinearDupValues>(const CShapeDocument&)>;
using CircularDupDialogRunner = std::function<std::optional<CircularDupValues>(const CShapeDocument&)>;
LinearDupDialogRunner& LinearDupDialog();
CircularDupDialogRunner& CircularDupDialog();
