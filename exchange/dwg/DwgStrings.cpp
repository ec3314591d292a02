/*
 * Builds the DWG reader's error messages by putting a byte position or a file mark into a
 * localised text and throwing it as CDxfReadError.
 */
#include "exchange/dwg/DwgStrings.h"

#include "platform/text/StringTable.h"

namespace {

std::string Substitute(UINT id, std::string_view marker, const std::string& value)
{
    std::string text = LoadString(id);
    const std::size_t at = text.find(marker);
    // A text without the marker is shown unchanged.
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

void ThrowDwgDamaged(std::uint64_t byte)
{
    throw CDxfReadError(Substitute(kIdsDwgDamagedNearByte, "%lld", std::to_string(byte)));
}

void ThrowDwgVersionNotSupported(std::string_view firstBytes)
{
    std::string shown;
    // Bytes outside printable ASCII become question marks.
    for (char c : firstBytes.substr(0, 6))
        shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    throw CDxfReadError(Substitute(kIdsDwgVersionNotSupported, "%s", shown));
}
