/*
 * Converts a window placement to and from eleven consecutive 32-bit fields and picks the show
 * state for start-up. Encoding and decoding must keep the same field order, since the bytes carry
 * no names. ChooseStartPlacement decodes the stored value and falls back to the start-up state
 * alone when it cannot be used.
 */
#include "platform/settings/WindowPlacement.h"

#include "platform/ByteOrder.h"

std::vector<unsigned char> EncodeWindowPlacement(const WINDOWPLACEMENT& p)
{
    std::vector<unsigned char> out;
    out.reserve(kWindowPlacementSize);
    for (std::uint32_t v :
         {std::uint32_t(p.length), std::uint32_t(p.flags), std::uint32_t(p.showCmd),
          std::uint32_t(p.ptMinPosition.x), std::uint32_t(p.ptMinPosition.y),
          std::uint32_t(p.ptMaxPosition.x), std::uint32_t(p.ptMaxPosition.y),
          std::uint32_t(p.rcNormalPosition.left), std::uint32_t(p.rcNormalPosition.top),
          std::uint32_t(p.rcNormalPosition.right), std::uint32_t(p.rcNormalPosition.bottom)})
        AppendLittle32(out, v);
    return out;
}

std::optional<WINDOWPLACEMENT> DecodeWindowPlacement(const std::vector<unsigned char>& value)
{
    if (value.size() != kWindowPlacementSize)
        return std::nullopt;
    // field counts 32-bit words: the minimised x is field 3, at byte 12, and field 10 ends at byte
    // 44. Signed reads keep negative coordinates negative.
    auto i32 = [&](std::size_t field) { return ReadLittleSigned32(value.data() + field * 4); };
    WINDOWPLACEMENT p;
    p.length = ReadLittle32(value.data());
    p.flags = ReadLittle32(value.data() + 4);
    p.showCmd = ReadLittle32(value.data() + 8);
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
    // A stored 3 with a start of 1 stays 3; a stored 1 with a start of 3 becomes 3; a stored 2 is
    // dropped with its rectangle, and a start of 1 then gives 3.
    if (placement && placement->showCmd != SW_SHOWMINIMIZED) {
        if (startShowCmd != SW_SHOWNORMAL)
            placement->showCmd = startShowCmd;
        result.showCmd = placement->showCmd;
        result.placement = placement;
    } else {
        result.showCmd = startShowCmd == SW_SHOWNORMAL ? SW_SHOWMAXIMIZED : startShowCmd;
    }
    return result;
}
