#pragma once

// A .qvd object record is the .z55 record of the same type without its opacity fields: the
// pen, fill and parallel-attribute records are narrower and everything behind them sits
// earlier. The .qvd reader turns each record into native order with its type's program and
// widens it into the .z55 layout (opaque attributes), which the .z55 record reader then
// reads without swapping. Bitmap source rectangles and rounded-rectangle radii are stored in the other order.

#include <cstdint>
#include <span>
#include <vector>

// The native .z55 form of a .qvd record in file order. A record too short for its type's
// fixed part or its counts raises CArchiveException (end of file).
std::vector<std::uint8_t> WidenQvdRecord(std::span<const std::uint8_t> fileRecord);
