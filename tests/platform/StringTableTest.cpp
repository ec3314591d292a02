#include "platform/StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTableTest, FindsIdsInASortedTable)
{
    const StringEntry table[] = {{1, "one"}, {5, ""}, {9, "nine"}};
    EXPECT_STREQ(FindString(table, 1), "one");
    EXPECT_STREQ(FindString(table, 5), "");
    EXPECT_STREQ(FindString(table, 9), "nine");
    for (UINT missing : {0u, 3u, 10u, 0xFFFFFFFFu})
        EXPECT_EQ(FindString(table, missing), nullptr) << missing;
    EXPECT_EQ(FindString({}, 1), nullptr);
}

TEST(StringTableTest, LoadsShellTextsAndFallsBackToEnglish)
{
    EXPECT_EQ(LoadString(135), "Zandrel");
    // The main frame's title starts with the first field of 128.
    EXPECT_EQ(LoadString(128).substr(0, LoadString(128).find('\n')), LoadString(135));
    EXPECT_EQ(LoadString(61697), "Failed to open document.");

    std::string text = "kept";
    EXPECT_FALSE(LoadString(7, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(LoadString(7), "");

    // Japanese takes what it lacks from English; an unknown language reads English.
    for (LANGID language : {LANG_JAPANESE_JP, LANGID(1036)}) {
        ASSERT_TRUE(LoadString(1031, language, text));
        EXPECT_EQ(text, "System resources are low.\nQuit some applications or close some windows to free "
                        "resources.");
    }
    SetEdition(Edition::Japanese);
    EXPECT_EQ(LoadString(135), "Zandrel");
    SetEdition(Edition::English);
}

} // namespace
