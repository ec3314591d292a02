#pragma once

// The check sums of DWG files. The 16-bit one guards sections and objects of every release
// (the reflected 0xA001 polynomial, as a running value: pass the previous result as the seed
// to continue over more bytes). From R2004 on, the file header data carries a 32-bit CRC (the
// reflected 0xEDB88320 polynomial, inverted before and after) and each page of the paged
// container a two-part sum of bytes modulo 65521.

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kDwgCrcSeed = 0xC0C1;

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t DwgCrc32(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
// The page check sum; continue over more bytes by passing the previous result as the seed.
std::uint32_t DwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
