#pragma once

// The messages of the DWG reader and the errors it raises.

#include "exchange/DxfTokenizer.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr UINT kIdsDwgDamagedNearByte = 1180;
constexpr UINT kIdsDwgVersionNotSupported = 1181;
constexpr UINT kIdsDwgProtected = 1185;

// "The DWG file is damaged near byte N." as a CDxfReadError, so the open command reports it
// like any other unreadable drawing.
[[noreturn]] void ThrowDwgDamaged(std::uint64_t byte);
// "This DWG version (...) cannot be opened.", with the file's first six bytes made printable.
[[noreturn]] void ThrowDwgVersionNotSupported(std::string_view firstBytes);
