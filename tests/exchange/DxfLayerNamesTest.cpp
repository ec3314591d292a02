#include "exchange/DxfLayerNames.h"

#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(DxfLayerNames, RefusedCharactersEmptyNamesAndCaseCollisions)
{
    struct Case {
        Names in;
        Names out;
    } const cases[] = {
        {{"Walls/Doors", "walls_doors"}, {"Walls_Doors", "walls_doors_2"}},
        {{"<>/\\\":;?*|=`"}, {"____________"}},
        {{"", ""}, {"_", "__2"}},
        {{"A\r\nB\x7F", "Tab\there"}, {"A  B ", "Tab here"}},
        {{"Layer", "LAYER", "layer_2"}, {"Layer", "LAYER_2", "layer_2_2"}},
        {{"Plan", "Plan_2", "plan"}, {"Plan", "Plan_2", "plan_3"}},
        // Windows-1252 letters fold too; what the code page lacks is written as its \U+ code.
        {{"Caf\xC3\xA9", "CAF\xC3\x89", "\xE6\x97\xA5\xE6\x9C\xAC"},
         {"Caf\xE9", "CAF\xC9_2", "\\U+65E5\\U+672C"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeDxfLayerNames(c.in, CP_WESTERN), c.out) << testing::PrintToString(c.in);
}

TEST(DxfLayerNames, OnlyCharactersNoEscapeNamesAreLostAndSaid)
{
    // A character beyond U+FFFF has no \U+ code: it alone becomes "?", then "_", and is named.
    std::u32string lost;
    const Names out =
        MakeDxfLayerNames({"A\xF0\x9F\x98\x80\xE5\xAF\xB8", "B\xF0\x9F\x98\x80"}, CP_WESTERN, &lost);
    EXPECT_EQ(out, (Names{"A_\\U+5BF8", "B_"}));
    EXPECT_EQ(lost, U"\U0001F600");
}

TEST(DxfLayerNames, DoubleByteCharactersStayWhole)
{
    // U+30BD ends in the byte of a backslash in code page 932; a full-width A folds to a.
    const Names in = {"\xE3\x82\xBD/", "\xEF\xBC\xA1", "\xEF\xBD\x81"};
    const Names out = MakeDxfLayerNames(in, CP_SHIFT_JIS);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], FromUtf8("\xE3\x82\xBD", CP_SHIFT_JIS) + "_");
    EXPECT_EQ(out[1], FromUtf8("\xEF\xBC\xA1", CP_SHIFT_JIS));
    EXPECT_EQ(out[2], FromUtf8("\xEF\xBD\x81", CP_SHIFT_JIS) + "_2");
}

} // namespace
