#pragma once

// The pixel size in a JPEG file's frame header, read without decoding the picture: true when
// a frame header was found. Width and height are written only as far as they were read.

#include <cstdint>
#include <cstdio>
#include <span>

bool ReadJpegSize(std::FILE* stream, std::int32_t& width, std::int32_t& height);
bool ReadJpegSize(std::span<const std::uint8_t> bytes, std::int32_t& width, std::int32_t& height);
