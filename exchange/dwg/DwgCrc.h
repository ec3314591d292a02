#pragma once

// The 16-bit check sum of DWG sections and objects (the reflected 0xA001 polynomial, as a
// running value: pass the previous result as the seed to continue over more bytes).

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kDwgCrcSeed = 0xC0C1;

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);
