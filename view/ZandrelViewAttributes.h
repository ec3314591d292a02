#pragma once

// The command ids of the attribute commands and how the colour and pattern ids encode their
// value.

#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <optional>

// The picker ranges (their ids past 999 entries follow ListCommandIds.h): the first id is "none", then one
// id per palette colour or fill-list entry.
constexpr UINT kCmdFillColorFirst = 49000;
constexpr UINT kCmdFillPatternFirst = 44000;
constexpr UINT kCmdParallelColorFirst = 50000;
constexpr UINT kCmdParallelPatternFirst = 45000;
constexpr UINT kCmdPenColorFirst = 48000;
constexpr UINT kCmdPenPatternFirst = 46000;
// Dash styles 0-15, the line widths of kLineWidthCodes, Line Inside / Centered / Outside.
constexpr UINT kCmdDashFirst = 33000;
constexpr UINT kCmdDashLast = 33015;
constexpr UINT kCmdWidthFirst = 33730;
constexpr UINT kCmdWidthLast = 33740;
constexpr UINT kCmdBorderFirst = 40400;
constexpr UINT kCmdBorderLast = 40402;
// The palette controls the view's update handlers push the selection's attributes into.
constexpr UINT kCmdDimEndmarksDisplay = 41116;
constexpr UINT kCmdDimensionType = 41117;
constexpr UINT kCmdFillSwatchDisplay = 41120;
constexpr UINT kCmdParallelSwatchDisplay = 41124;
constexpr UINT kCmdPenSwatchDisplay = 41128;
constexpr UINT kCmdFillOpacityDisplay = 41123;
constexpr UINT kCmdParallelOpacityDisplay = 41127;
constexpr UINT kCmdPenOpacityDisplay = 41131;
constexpr UINT kCmdLineWidthDisplay = 41132;
constexpr UINT kCmdDashDisplay = 41133;
constexpr UINT kCmdEndmarksDisplay = 41134;

// The pickers' titles.
constexpr UINT kStrFillColor = 1105;
constexpr UINT kStrParallelFillColor = 1106;
constexpr UINT kStrPenColor = 1107;
constexpr UINT kStrFillPattern = 1108;
constexpr UINT kStrParallelFillPattern = 1109;
constexpr UINT kStrPenPattern = 1110;

// The width codes of the line-width commands, in id order: the hairline widths 0.24, 0.5 and
// 0.75 point, then whole points.
extern const std::array<BYTE, 11> kLineWidthCodes;

enum class AttributeTarget { Fill, ParallelFill, Pen };

// What a colour or pattern command sets: kind 0 (none), 1 with a palette reference or 2 with
// a fill-list index; first is the first id of its range.
struct AttributeCommand {
    AttributeTarget target;
    BYTE kind;
    std::int32_t value;
    UINT first;
};
std::optional<AttributeCommand> DecodeAttributeCommand(UINT id);

struct FillModel;
// Two fills that show alike: the same kind and value, whatever their opacity.
bool SameFill(const FillModel& a, const FillModel& b);
