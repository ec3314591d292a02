#pragma once

// The main window's stored placement ("MainWindow"/"Placement"): the 44-byte record of the
// stored settings (length, flags, show state, minimised and maximised positions, normal
// rectangle; little-endian 32-bit fields), and how start-up shows the window from it.

#include "platform/WinTypes.h"

#include <optional>
#include <vector>

constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;
constexpr UINT SW_SHOWMAXIMIZED = 3;

struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
};

constexpr std::size_t kWindowPlacementSize = 44;

std::vector<unsigned char> EncodeWindowPlacement(const WINDOWPLACEMENT& placement);
// Nothing unless the value is exactly one record long.
std::optional<WINDOWPLACEMENT> DecodeWindowPlacement(const std::vector<unsigned char>& value);

// How the main window comes up: the stored placement unless it is missing or minimised (with
// the process's start-up show state unless that is show-normal), else maximised for a
// show-normal start and the start-up state otherwise.
struct StartPlacement {
    std::optional<WINDOWPLACEMENT> placement; // the normal rectangle to take, when any
    UINT showCmd = SW_SHOWMAXIMIZED;
};
StartPlacement ChooseStartPlacement(const std::optional<std::vector<unsigned char>>& stored,
                                    UINT startShowCmd);
