#pragma once

// The check sums of DWG files. The 16-bit one guards sections and objects of every release
// (the reflected 0xA001 polynomial, as a running value: pass the previous result as the seed
// to continue over more bytes). From R2004 on, the file header data carries a 32-bit CRC (the
// reflected 0xEDB88320 polynomial, inverted before and after) and each page of the paged
// container a two-part sum of bytes modulo 65521. R2007 files guard their header, maps and
// pages with 64-bit CRCs in two flavours (the left-shifting one of polynomial
// 0x42F0E1EBA9EA3693, inverted at the end, and a right-shifting "mirrored" one of reflected
// polynomial 0x95AC9329AC4BC9B5), each fed the bytes of every 8-byte block in the order 6 7 4 5
// 2 3 0 1, and their data pages with a seeded variant of the page check sum.

#include <cstddef>
#include <cstdint>

constexpr std::uint16_t kDwgCrcSeed = 0xC0C1;

std::uint16_t DwgCrc16(std::uint16_t seed, const std::uint8_t* data, std::size_t size);
std::uint32_t DwgCrc32(std::uint32_t seed, const std::uint8_t* data, std::size_t size);
// The page check sum; continue over more bytes by passing the previous result as the seed.
std::uint32_t DwgPageChecksum(std::uint32_t seed, const std::uint8_t* data, std::size_t size);

// The 64-bit CRCs of R2007 files over data[0, size), from a seed already updated by one of the
// seed functions below.
std::uint64_t DwgCrc64(std::uint64_t seed, const std::uint8_t* data, std::size_t size);
std::uint64_t DwgCrc64Mirrored(std::uint64_t seed, const std::uint8_t* data, std::size_t size);
// The two ways a 64-bit CRC's seed is mixed with the length of the data before use.
std::uint64_t DwgCrc64Seed1(std::uint64_t seed, std::uint64_t length);
std::uint64_t DwgCrc64Seed2(std::uint64_t seed, std::uint64_t length);
// The check sum of an R2007 data page's decompressed bytes.
std::uint32_t DwgR2007PageChecksum(std::uint64_t seed, const std::uint8_t* data, std::size_t size);
