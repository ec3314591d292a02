#include "geometry/GridStep.h"

#include <limits>

namespace {

using Wide = __int128;

// Whole steps of (g) as a Fixed count of steps with the fraction bits cleared, then back to
// document units; division truncates as the narrow form did.
Wide SnapWide(Wide g, Wide num, Wide den)
{
    Wide steps = den * g / num;
    steps &= ~Wide(0xFFFF);
    return steps * num / den;
}

Fixed Saturate(Wide v)
{
    if (v > std::numeric_limits<Fixed>::max())
        return std::numeric_limits<Fixed>::max();
    if (v < std::numeric_limits<Fixed>::min())
        return std::numeric_limits<Fixed>::min();
    return Fixed(v);
}

// Half a step in Fixed document units.
Wide HalfStep(Wide num, Wide den)
{
    return (num << 16) / (den * 2);
}

} // namespace

Fixed SnapToGridStep(Fixed v, std::int64_t num, std::int64_t den)
{
    if (num <= 0 || den <= 0)
        return v;
    return Saturate(SnapWide(Wide(v) + HalfStep(num, den), num, den));
}

Fixed SnapToStep(Fixed v, std::int64_t num, std::int64_t den)
{
    if (num <= 0 || den <= 0)
        return v;
    const Wide magnitude = v < 0 ? -Wide(v) : Wide(v);
    const Wide snapped = SnapWide(magnitude + HalfStep(num, den), num, den);
    return Saturate(v < 0 ? -snapped : snapped);
}

Fixed SnapToGridLine(Fixed v, Fixed offset, std::int64_t num, std::int64_t den)
{
    if (num <= 0 || den <= 0)
        return v;
    // Whole steps counted down from the offset, so negative coordinates land on grid lines
    // as positive ones do.
    const Wide g = Wide(v) - Wide(offset) + HalfStep(num, den);
    Wide steps = den * g / num;
    if (steps < 0 && (den * g) % num != 0)
        steps -= 1; // the division truncated towards zero: round down instead
    steps &= ~Wide(0xFFFF);
    Wide snapped = steps * num;
    Wide whole = snapped / den;
    if (snapped < 0 && snapped % den != 0)
        whole -= 1;
    return Saturate(Wide(offset) + whole);
}

Fixed GridStepLength(std::int64_t num, std::int64_t den)
{
    if (num <= 0 || den <= 0)
        return 0;
    return Saturate((Wide(num) << 16) / den);
}
