#pragma once

// The dash styles of the big-endian drawing files ("DASH"): the document's 16 styles as the
// 256 bytes it keeps them in, the same in both directions.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace dashresource {
constexpr std::size_t kBytes = 256;
}

std::vector<std::uint8_t> BuildDashResource(const std::array<std::uint8_t, dashresource::kBytes>& styles);
// The styles of the resource's first 256 bytes; shorter data raise CArchiveException.
void ReadDashResource(std::span<const std::uint8_t> data,
                      std::array<std::uint8_t, dashresource::kBytes>& styles);
