#pragma once

// The string ids of the DXF reader's messages and progress captions.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

constexpr UINT kIdsReadingDxfFile = 1007; // the progress dialog's own caption
constexpr UINT kIdsWritingDwgFile = 1165;
constexpr UINT kIdsReadingDwgFile = 1166; // the caption of the reading meter, also for DXF
constexpr UINT kIdsDxfDamagedNearLine = 1170;
constexpr UINT kIdsDxfDamagedAtByte = 1171;
constexpr UINT kIdsDxfEndsEarly = 1172;
constexpr UINT kIdsDwgNotSupported = 1173;
constexpr UINT kIdsNotDxfOrDwg = 1174;
constexpr UINT kIdsDxfCannotOpen = 1175;

// The string with its "%d" replaced by the number.
std::string FormatDxfMessage(UINT id, std::uint64_t number);
