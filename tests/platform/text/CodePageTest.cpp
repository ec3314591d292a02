#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Every test leaves the English edition behind, whatever it set.
class CodePageTest : public ::testing::Test {
protected:
    void TearDown() override { SetEdition(Edition::English); }
};

struct RoundTrip {
    UINT codePage;
    std::string bytes;
    std::string utf8;
};

TEST_F(CodePageTest, ConvertsBothWaysThroughUtf8AndUtf16)
{
    const RoundTrip cases[] = {
        {CP_WESTERN, "m\xB2", "m\u00B2"},                     // superscript two
        {CP_WESTERN, "\x80 \xB1\xD7", "\u20AC \u00B1\u00D7"}, // euro, plus-minus, times
        {CP_SHIFT_JIS,
         "\x82\xA0"
         "a\x93\xFA",
         "\u3042a\u65E5"},                                    // two double-byte characters around ASCII
        {CP_SHIFT_JIS, "\x81\x40\xB1", "\u3000\uFF71"},       // double-byte space, half-width katakana
        {CP_MAC_ROMAN, "\xD0\xD1\xCA", "\u2013\u2014\u00A0"}, // en dash, em dash, no-break space
        {CP_UTF8, "\u00E9\u65E5", "\u00E9\u65E5"},
        {CP_WESTERN, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(ToUtf8(c.bytes, c.codePage), c.utf8);
        EXPECT_EQ(FromUtf8(c.utf8, c.codePage), c.bytes);
        EXPECT_EQ(FromUtf16(ToUtf16(c.bytes, c.codePage), c.codePage), c.bytes);
    }
    EXPECT_EQ(ToUtf16("\x82\xA0", CP_SHIFT_JIS), u"\u3042");
    EXPECT_EQ(FromUtf16(u"\U0001F600x", CP_UTF8), "\U0001F600x");
}

TEST_F(CodePageTest, EveryWestern1252ByteSurvivesUnicode)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    // Long enough that the output buffer has to grow.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += all;
    EXPECT_EQ(FromUtf8(ToUtf8(text, CP_WESTERN), CP_WESTERN), text);
    EXPECT_EQ(FromUtf16(ToUtf16(text, CP_WESTERN), CP_WESTERN), text);
    EXPECT_EQ(ToUtf8("\x81", CP_WESTERN), "\u0081");
}

TEST_F(CodePageTest, ReplacesWhatCannotConvertOncePerCharacter)
{
    const struct {
        UINT from;
        UINT to;
        std::string input;
        std::string expected;
    } cases[] = {
        {CP_SHIFT_JIS, CP_UTF8, "A\x82", "A\uFFFD"},   // lead byte cut off at the end
        {CP_SHIFT_JIS, CP_UTF8, "\x82 b", "\uFFFD b"}, // lead byte before a byte that is no trail
        {CP_SHIFT_JIS, CP_UTF8, "\xA0x", "\uFFFDx"},   // unassigned single byte
        {CP_UTF8, CP_WESTERN,
         "a\xFF"
         "b",
         "a?b"},                                  // invalid UTF-8
        {CP_UTF8, CP_WESTERN, "a\xE3\x81", "a?"}, // truncated sequence
        {CP_UTF8, CP_WESTERN, "\u65E5\U0001F600!",
         "?"
         "?!"}, // not in the code page
        {CP_UTF8, CP_SHIFT_JIS, "\u20AC", "?"},
        {CP_UTF8, CP_UTF8,
         "a\xC0"
         "b",
         "a\uFFFD"
         "b"},
        {CP_MAC_ROMAN, CP_SHIFT_JIS, "\xD0", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ConvertText(c.input, c.from, c.to), c.expected);
    }
    EXPECT_EQ(FromUtf16(u"a\xD800"
                        "b",
                        CP_WESTERN),
              "a?b"); // lone surrogate
}

TEST_F(CodePageTest, AnsiCodePageFollowsTheEdition)
{
    EXPECT_EQ(GetACP(), CP_WESTERN);
    EXPECT_EQ(ToUtf8("\xB2"), "\u00B2");
    SetEdition(Edition::Japanese);
    EXPECT_EQ(GetACP(), CP_SHIFT_JIS);
    EXPECT_EQ(EditionLanguage(), LANG_JAPANESE_JP);
    EXPECT_EQ(EditionCharSet(), SHIFTJIS_CHARSET);
    EXPECT_EQ(ToUtf8("\x82\xA0"), "\u3042");
    EXPECT_TRUE(IsDBCSLeadByte(0x82));
}

TEST_F(CodePageTest, UnknownCodePageGivesNothing)
{
    EXPECT_FALSE(ConvertText("abc", 1100, CP_UTF8).has_value());
    EXPECT_EQ(ToUtf8("abc", 42), "");
    EXPECT_EQ(ToUtf16("abc", 42), u"");
    EXPECT_EQ(FromUtf8("abc", 42), "");
    EXPECT_EQ(ToWideString("abc", 42), u"");
    EXPECT_EQ(ToNarrowString(u"abc", 42), "");
}

TEST_F(CodePageTest, NameConversionsKeepEveryCharacterThroughUtf8)
{
    EXPECT_EQ(ToWideString("", CP_UTF8), u"");
    const std::u16string mixed = u"Caf\u00e9 \u03a4\u6c34 \U0001F600";
    EXPECT_EQ(ToUtf8String(mixed), "Caf\xC3\xA9 \xCE\xA4\xE6\xB0\xB4 \xF0\x9F\x98\x80");
    EXPECT_EQ(ToWideString(ToUtf8String(mixed), CP_UTF8), mixed);
    // The code page keeps what it can hold and marks the rest.
    EXPECT_EQ(ToNarrowString(mixed, CP_WESTERN), "Caf\xE9 ?? ?");
}

TEST_F(CodePageTest, CodePagesThatDrawingFilesName)
{
    struct Case {
        const char* name;
        std::optional<UINT> codePage;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"ANSI_1250", 1250, "\x8A", "Š"},    {"ansi_1251", 1251, "\xCF", "П"},
        {"ANSI_1253", 1253, "\xE1", "α"},    {"ANSI_874", 874, "\xA1", "ก"},
        {"ANSI_936", 936, "\xD6\xD0", "中"}, {"ANSI_949", 949, "\xB0\xA1", "가"},
        {"ANSI_950", 950, "\xA4\xA4", "中"}, {"DOS850", 850, "\x82", "é"},
        {"dos932", 932, "\x82\xA0", "あ"},   {"ANSI_1252", 1252, "\xE9", "é"},
        {"ANSI_42", std::nullopt, "", ""},   {"UTF8", std::nullopt, "", ""},
        {"ANSI_", std::nullopt, "", ""},     {"ANSI_1252x", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodePageFromName(c.name), c.codePage) << c.name;
        if (c.codePage) {
            EXPECT_EQ(ToUtf8(c.bytes, *c.codePage), c.utf8) << c.name;
        }
    }
    // Back again, and a character the code page lacks becomes '?'.
    EXPECT_EQ(FromUtf8("中a", 950), "\xA4\xA4"
                                    "a");
    EXPECT_EQ(FromUtf8("あ", 1250), "?");
}

TEST_F(CodePageTest, LeadBytesOnlyInTheDoubleByteCodePage)
{
    for (int b = 0; b < 256; ++b) {
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByteEx(CP_SHIFT_JIS, BYTE(b)), lead) << b;
        EXPECT_FALSE(IsDBCSLeadByteEx(CP_WESTERN, BYTE(b))) << b;
        EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, BYTE(b))) << b;
    }
    EXPECT_FALSE(IsDBCSLeadByte(0x82)); // English edition

    const std::string text("\x82\xA0"
                           "a\x82\0\x82",
                           6);
    EXPECT_EQ(MbcsCharLength(text, 0, CP_SHIFT_JIS), 2u);
    EXPECT_EQ(MbcsCharAt(text, 0, CP_SHIFT_JIS), 0x82A0u);
    EXPECT_EQ(MbcsCharLength(text, 3, CP_SHIFT_JIS), 1u); // a NUL is no trail byte
    EXPECT_EQ(MbcsCharLength("\x82\n", 0, CP_SHIFT_JIS), 1u); // nor is a line feed
    EXPECT_EQ(MbcsCharLength("\x82\r", 0, CP_SHIFT_JIS), 2u);
    EXPECT_EQ(MbcsCharLength(text, 5, CP_SHIFT_JIS), 1u); // lead byte at the end
    EXPECT_EQ(MbcsCharLength(text, 6, CP_SHIFT_JIS), 0u);
    EXPECT_EQ(MbcsCharLength(text, 0, CP_WESTERN), 1u);
}

TEST_F(CodePageTest, WhiteSpaceIncludesTheDoubleByteSpace)
{
    for (unsigned c : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u})
        EXPECT_TRUE(IsMbcsSpace(c, CP_WESTERN)) << c;
    for (unsigned c : {0x00u, 0x08u, 0x41u, 0xA0u, 0x8140u})
        EXPECT_FALSE(IsMbcsSpace(c, CP_WESTERN)) << c;
    EXPECT_TRUE(IsMbcsSpace(0x8140, CP_SHIFT_JIS));
    EXPECT_FALSE(IsMbcsSpace(0x8141, CP_SHIFT_JIS));
}

TEST_F(CodePageTest, CaseInsensitiveCompareNeverFoldsTrailBytes)
{
    // 0x83 0x41 and 0x83 0x61 are two different katakana whose trail bytes are 'A' and 'a'.
    EXPECT_NE(MbsICompare("\x83\x41", "\x83\x61", CP_SHIFT_JIS), 0);
    EXPECT_EQ(MbsICompare("\x83\x41"
                          "Ab",
                          "\x83\x41"
                          "aB",
                          CP_SHIFT_JIS),
              0);
    EXPECT_EQ(MbsICompare("Library.NOSKLIBRARY", "library.nosklibrary", CP_WESTERN), 0);
    // Folding is to lower case, so '_' sorts before letters.
    EXPECT_LT(MbsICompare("_", "A", CP_WESTERN), 0);
    EXPECT_LT(MbsICompare("ab", "abc", CP_WESTERN), 0);
    EXPECT_GT(MbsICompare("abc", "AB", CP_WESTERN), 0);
    // Characters compare as codes: a half-width katakana byte is below any double-byte character.
    EXPECT_LT(MbsCompare("\xB1", "\x82\xA0", CP_SHIFT_JIS), 0);
    EXPECT_GT(MbsCompare("\xB1", "\x82\xA0", CP_WESTERN), 0);
    EXPECT_NE(MbsCompare("a", "A", CP_WESTERN), 0);

    std::string text = "AB\x83\x41Z";
    MbsLower(text, CP_SHIFT_JIS);
    EXPECT_EQ(text, "ab\x83\x41z");
    MbsUpper(text, CP_SHIFT_JIS);
    EXPECT_EQ(text, "AB\x83\x41Z");
}

} // namespace
