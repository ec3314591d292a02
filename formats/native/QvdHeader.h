#pragma once

// The 506-byte header of a .qvd file (version 6) in native order. It holds what the .z55
// header holds, at other offsets, with narrower attribute records and without the custom
// scale: it is built from a .z55 header (the attribute records then through the .qvd
// converters) and read by widening it into one, so both files share one meaning of every
// field.

#include "formats/native/Z55Header.h"

#include <array>
#include <cstdint>
#include <span>

class CQvdContext;
class CZandrelDoc;

constexpr std::uint16_t kQvdVersion = 6;
constexpr std::size_t kQvdHeaderLength = 506;
using QvdHeaderBytes = std::array<std::uint8_t, kQvdHeaderLength>;

// Native offsets of the fields the reader needs before widening.
constexpr std::size_t kQvdOffUnits = 146;
constexpr std::size_t kQvdOffScaleIndex = 158;

// The header of the document, with scaleIndex (a table index) as its scale.
QvdHeaderBytes BuildQvdHeader(const CZandrelDoc& doc, CQvdContext& context, std::int32_t scaleIndex);

// The .z55 header that holds what a native .qvd header holds (version 55, no custom scale).
CZ55Header WidenQvdHeader(std::span<const std::uint8_t, kQvdHeaderLength> qvd);

// The native .qvd attribute records in their wider .z55 forms (opaque): fill 4 -> 6 bytes,
// pen 8 -> 10, parallel attributes 10 -> 11.
void WidenQvdFill(const std::uint8_t* qvd, std::uint8_t* z55);
void WidenQvdPen(const std::uint8_t* qvd, std::uint8_t* z55);
void WidenQvdParallel(const std::uint8_t* qvd, std::uint8_t* z55);
