/*
 * Maps the six-byte release marks to DwgVersion values and back through one table, so a new
 * release needs a single entry there.
 */
#include "exchange/dwg/DwgVersion.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, DwgVersion>, 8> kMarks{{
    {"AC1012", DwgVersion::R13},
    {"AC1014", DwgVersion::R14},
    {"AC1015", DwgVersion::R2000},
    {"AC1018", DwgVersion::R2004},
    {"AC1021", DwgVersion::R2007},
    {"AC1024", DwgVersion::R2010},
    {"AC1027", DwgVersion::R2013},
    {"AC1032", DwgVersion::R2018},
}};

} // namespace

std::optional<DwgVersion> DwgVersionFromMark(std::string_view firstBytes)
{
    // Fewer than six bytes match no mark, and bytes after the sixth are ignored.
    for (const auto& [mark, version] : kMarks)
        if (firstBytes.substr(0, 6) == mark)
            return version;
    return std::nullopt;
}

bool LooksLikeDwg(std::string_view firstBytes)
{
    const std::string_view head = firstBytes.substr(0, 3);
    return head == "AC1" || head == "AC2" || head == "MC0";
}

std::string_view DwgVersionMark(DwgVersion version)
{
    for (const auto& [mark, v] : kMarks)
        if (v == version)
            return mark;
    // A release missing from the table gives an empty mark.
    return {};
}
