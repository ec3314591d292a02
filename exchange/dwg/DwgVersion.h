#pragma once

// The DWG releases, told apart by the first six bytes of the file.

#include <optional>
#include <string_view>

enum class DwgVersion { R13, R14, R2000, R2004, R2007, R2010, R2013, R2018 };

// The release whose six-byte mark starts the bytes, if any.
std::optional<DwgVersion> DwgVersionFromMark(std::string_view firstBytes);
// The six-byte mark of a release ("AC1018").
std::string_view DwgVersionMark(DwgVersion version);
// True when the bytes start the way a DWG file of any release starts, recognised or not
// ("AC1", "AC2" or the "MC0" of the oldest drawings).
bool LooksLikeDwg(std::string_view firstBytes);
