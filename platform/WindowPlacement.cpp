/*
 * Writes a window placement as eleven little-endian 32-bit fields, reads it back, and decides from
 * such a stored value how the window opens. A value that is absent, of the wrong size or minimized
 * is passed over, and the start command alone then decides.
 */
#include "platform/WindowPlacement.h"

namespace {

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void Put(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t Get(const std::vector<unsigned char>& in, std::size_t at)
{
    return std::uint32_t(in[at]) | std::uint32_t(in[at + 1]) << 8 | std::uint32_t(in[at + 2]) << 16 |
           std::uint32_t(in[at + 3]) << 24;
}

} // namespace

std::vector<unsigned char> EncodeWindowPlacement(const WINDOWPLACEMENT& p)
{
    std::vector<unsigned char> out;
    out.reserve(kWindowPlacementSize);
    // The order of this list is the stored format; DecodeWindowPlacement reads the fields by the
    // same positions.
    for (std::uint32_t v :
         {std::uint32_t(p.length), std::uint32_t(p.flags), std::uint32_t(p.showCmd),
          std::uint32_t(p.ptMinPosition.x), std::uint32_t(p.ptMinPosition.y),
          std::uint32_t(p.ptMaxPosition.x), std::uint32_t(p.ptMaxPosition.y),
          std::uint32_t(p.rcNormalPosition.left), std::uint32_t(p.rcNormalPosition.top),
          std::uint32_t(p.rcNormalPosition.right), std::uint32_t(p.rcNormalPosition.bottom)})
        Put(out, v);
    return out;
}

std::optional<WINDOWPLACEMENT> DecodeWindowPlacement(const std::vector<unsigned char>& value)
{
    // Get does not check its offsets, so this test has to come before the first read.
    if (value.size() != kWindowPlacementSize)
        return std::nullopt;
    // Counts in fields, not bytes: i32(3) reads bytes 12 to 15. The signed cast brings negative
    // coordinates back, so 0xFFFFFFFF becomes -1.
    auto i32 = [&](std::size_t field) {
        return static_cast<LONG>(static_cast<std::int32_t>(Get(value, field * 4)));
    };
    WINDOWPLACEMENT p;
    p.length = Get(value, 0);
    p.flags = Get(value, 4);
    p.showCmd = Get(value, 8);
    p.ptMinPosition = {i32(3), i32(4)};
    p.ptMaxPosition = {i32(5), i32(6)};
    p.rcNormalPosition = {i32(7), i32(8), i32(9), i32(10)};
    return p;
}

StartPlacement ChooseStartPlacement(const std::optional<std::vector<unsigned char>>& stored,
                                    UINT startShowCmd)
{
    StartPlacement result;
    std::optional<WINDOWPLACEMENT> placement;
    if (stored)
        placement = DecodeWindowPlacement(*stored);
    if (placement && placement->showCmd != SW_SHOWMINIMIZED) {
        // A start command other than the normal one overrides the stored one, and it is written
        // into the placement so that both results agree.
        if (startShowCmd != SW_SHOWNORMAL)
            placement->showCmd = startShowCmd;
        result.showCmd = placement->showCmd;
        result.placement = placement;
    } else {
        result.showCmd = startShowCmd == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : startShowCmd;
    }
    return result;
}
