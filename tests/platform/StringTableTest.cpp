#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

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

// The placeholders of a text in order: printf conversions ("%04d", "%s") and "%1" to "%9";
// "%%" is none.
std::vector<std::string> Placeholders(const std::string& text)
{
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size())
            continue;
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        if (text[end] >= '1' && text[end] <= '9' && (end + 1 >= text.size() || !std::isalpha(text[end + 1]))) {
            found.push_back(text.substr(i, 2));
            i = end;
            continue;
        }
        while (end < text.size() && std::strchr("-+ #0123456789.l", text[end]) != nullptr)
            ++end;
        if (end < text.size())
            found.push_back(text.substr(i, end - i + 1));
        i = end;
    }
    return found;
}

// A translation is formatted with the arguments the English text takes: each Japanese text
// has an English one with the same placeholders in the same order.
TEST(StringTableTest, JapaneseTextsTakeTheirEnglishPlaceholders)
{
    EXPECT_EQ(Placeholders("%d of %04d, %s at %1 (100%%) %c"),
              (std::vector<std::string>{"%d", "%04d", "%s", "%1", "%c"}));
    const std::span<const StringEntry> english = StringTableOf(LANG_ENGLISH_US);
    for (const StringEntry& entry : StringTableOf(LANG_JAPANESE_JP)) {
        const char* original = FindString(english, entry.id);
        ASSERT_NE(original, nullptr) << entry.id;
        EXPECT_EQ(Placeholders(entry.text), Placeholders(original)) << entry.id;
    }
}

} // namespace
