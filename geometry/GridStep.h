#pragma once

// Rounding of lengths to a grid step given as a fraction num / den of document units: the
// tools round lengths and radii with it, the dimensions their measured values. Computed in
// wide integers, so that a large step numerator (custom scales multiply their terms) gives
// the exact result where narrow arithmetic would overflow.

#include "geometry/Fixed.h"

#include <cstdint>

// v plus half a step, rounded down to whole steps: halves round up. A step of 0 (num or den
// 0) leaves v as it is.
Fixed SnapToGridStep(Fixed v, std::int64_t num, std::int64_t den);
// |v| rounded as above with the sign put back: halves round away from zero.
Fixed SnapToStep(Fixed v, std::int64_t num, std::int64_t den);
// The nearest line of the grid offset + k * step (k any whole number), halves rounding up,
// for either sign of v. A step of 0 leaves v as it is.
Fixed SnapToGridLine(Fixed v, Fixed offset, std::int64_t num, std::int64_t den);
// One step as a Fixed length (num * 65536 / den), saturated; 0 without a step.
Fixed GridStepLength(std::int64_t num, std::int64_t den);
