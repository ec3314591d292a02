/*
 * Encodes a window placement to bytes, decodes it again, and checks which placement and show
 * command the program starts with for several stored records. A record is used only when it has
 * the exact size and was not saved minimised; otherwise the window starts maximised, unless the
 * start itself asks for minimised.
 */
#include "platform/settings/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, StoredRecordChoosesHowTheMainWindowStarts)
{
    WINDOWPLACEMENT normal;
    normal.showCmd = SW_SHOWNORMAL;
    // The negative left edge checks that signs survive the encoding.
    normal.rcNormalPosition = {-20, 30, 820, 630};
    const std::vector<unsigned char> bytes = EncodeWindowPlacement(normal);
    ASSERT_EQ(bytes.size(), kWindowPlacementSize);
    const auto back = DecodeWindowPlacement(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rcNormalPosition, normal.rcNormalPosition);

    WINDOWPLACEMENT minimised = normal;
    minimised.showCmd = SW_SHOWMINIMIZED;
    std::vector<unsigned char> longer = bytes;
    // One byte over the exact size.
    longer.push_back(0);

    const struct {
        const char* name;
        std::optional<std::vector<unsigned char>> stored;
        // The show command the program was started with; a minimised start wins over the stored
        // one.
        UINT start;
        bool placed;
        UINT show;
    } cases[] = {
        {"none", std::nullopt, SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED},
        {"normal", bytes, SW_SHOWNORMAL, true, SW_SHOWNORMAL},
        {"normal, started minimised", bytes, SW_SHOWMINIMIZED, true, SW_SHOWMINIMIZED},
        {"minimised is ignored", EncodeWindowPlacement(minimised), SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED},
        {"45 bytes is no placement", longer, SW_SHOWNORMAL, false, SW_SHOWMAXIMIZED},
        {"none, started minimised", std::nullopt, SW_SHOWMINIMIZED, false, SW_SHOWMINIMIZED},
    };
    for (const auto& c : cases) {
        const StartPlacement chosen = ChooseStartPlacement(c.stored, c.start);
        EXPECT_EQ(chosen.placement.has_value(), c.placed) << c.name;
        EXPECT_EQ(chosen.showCmd, c.show) << c.name;
    }
}

} // namespace
