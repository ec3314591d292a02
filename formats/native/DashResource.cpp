/*
 * Copies the dash styles between the document's array and the resource data byte for byte.
 */
#include "formats/native/DashResource.h"

#include "formats/native/ResourceData.h"

#include <algorithm>

std::vector<std::uint8_t> BuildDashResource(const std::array<std::uint8_t, dashresource::kBytes>& styles)
{
    return {styles.begin(), styles.end()};
}

void ReadDashResource(std::span<const std::uint8_t> data,
                      std::array<std::uint8_t, dashresource::kBytes>& styles)
{
    CResourceDataReader in(data);
    // Taken before styles is touched, so short data leave it unchanged.
    const auto bytes = in.TakeBytes(dashresource::kBytes);
    std::copy(bytes.begin(), bytes.end(), styles.begin());
}
