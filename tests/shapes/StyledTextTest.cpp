#include "shapes/attributes/StyledText.h"

#include "platform/Exception.h"
#include "platform/text/Edition.h"
#include "support/FakeFillDocument.h"

#include <gtest/gtest.h>

#include <cstring>

using testsupport::ArchiveLoader;
using testsupport::Bytes;
using testsupport::StoreArchive;

namespace {

CStyledTextStyle Style(COLORREF color, LONG height = -12)
{
    CStyledTextStyle s{};
    s.color = color;
    s.font.lfHeight = height;
    // The edition's set, as a typed text's: the tests' bytes are the edition's.
    s.font.lfCharSet = EditionCharSet();
    std::strcpy(s.font.lfFaceName, "Sans");
    return s;
}

CStyledText Text(const std::string& bytes, const CStyledTextStyle& style = Style(0))
{
    CStyledText t;
    for (char c : bytes)
        t.AppendChar(BYTE(c), style);
    return t;
}

struct TextRun {
    std::string text;
    bool endOfLine;
    int pos;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> Runs(const CStyledText& t)
{
    std::vector<TextRun> runs;
    int pos = t.GetStartPos();
    while (pos != -1 && runs.size() < 100) {
        TextRun r;
        CStyledTextStyle style;
        t.GetRun(pos, r.text, style, r.endOfLine);
        r.pos = pos;
        runs.push_back(r);
    }
    return runs;
}

// Japanese edition for the double-byte cases, English again afterwards.
struct JapaneseEdition {
    JapaneseEdition() { SetEdition(Edition::Japanese); }
    ~JapaneseEdition() { SetEdition(Edition::English); }
};

} // namespace

TEST(StyledTextTest, EmptyText)
{
    CStyledText t;
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetStartPos(), -1);
    EXPECT_EQ(StoreArchive([&](CArchive& ar) { t.Serialize(ar); }), (Bytes{0, 0, 0, 0, 0, 0}));
}

TEST(StyledTextTest, StylesAreComparedByteForByte)
{
    CStyledText t;
    CStyledTextStyle zero{};
    EXPECT_EQ(t.FindOrAddStyle(zero), 0);
    EXPECT_EQ(t.FindOrAddStyle(CStyledTextStyle{}), 0);

    CStyledTextStyle a = Style(1);
    CStyledTextStyle b = a;
    b.font.lfFaceName[20] = 'x'; // after the terminator
    EXPECT_EQ(t.FindOrAddStyle(a), 1);
    EXPECT_EQ(t.FindOrAddStyle(b), 2);
    EXPECT_EQ(t.FindOrAddStyle(a), 1);
}

// Long tables are searched through a look-up: it must give the first of equal styles, follow
// edits made to the table in place, and refuse the 32,769th style.
TEST(StyledTextTest, LongStyleTablesFindTheFirstEqualStyle)
{
    CStyledText t;
    for (int height = 1; height <= 40; ++height) {
        CStyledTextStyle style = Style(0);
        style.font.lfHeight = height;
        ASSERT_EQ(t.FindOrAddStyle(style), height - 1);
    }
    CStyledTextStyle tenth = Style(0);
    tenth.font.lfHeight = 10;
    EXPECT_EQ(t.FindOrAddStyle(tenth), 9);

    t.ScaleFontSizes(1, 1000); // every height becomes 1: forty equal styles
    CStyledTextStyle one = Style(0);
    one.font.lfHeight = 1;
    EXPECT_EQ(t.FindOrAddStyle(one), 0);
    EXPECT_EQ(t.FindOrAddStyle(tenth), 40); // no longer in the table

    CStyledText full;
    for (int i = 0; i <= 0x7FFF; ++i)
        ASSERT_EQ(full.FindOrAddStyle(Style(COLORREF(i))), i);
    EXPECT_EQ(full.FindOrAddStyle(Style(COLORREF(0x7FFF))), 0x7FFF);
    EXPECT_THROW(full.FindOrAddStyle(Style(COLORREF(0x8000))), CInvalidArgException);
}

TEST(StyledTextTest, EditingAndBadPositions)
{
    CStyledText t = Text("abc");
    const CStyledTextStyle red = Style(RGB(255, 0, 0));
    t.InsertChar(5, 'z', red); // pads with zero bytes in style 0
    EXPECT_EQ(t.GetBytes(), std::string("abc\0\0z", 6));
    EXPECT_EQ(t.GetStyleIndexes(), (std::vector<std::int16_t>{0, 0, 0, 0, 0, 1}));
    t.Delete(3, 2);
    EXPECT_EQ(t.GetBytes(), "abcz");
    t.SetCharAt(0, 'A', red);
    BYTE ch = 0;
    CStyledTextStyle style{};
    t.GetCharAt(0, ch, style);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(style, red);

    const std::string before = t.GetBytes();
    const auto indexes = t.GetStyleIndexes();
    EXPECT_THROW(t.GetCharAt(4, ch, style), CInvalidArgException);
    EXPECT_THROW(t.GetStyleAt(-1, style), CInvalidArgException);
    EXPECT_THROW(t.SetCharAt(4, 'q', red), CInvalidArgException);
    EXPECT_THROW(t.SetStyleAt(-1, red), CInvalidArgException);
    EXPECT_THROW(t.Delete(2, 3), CInvalidArgException);
    EXPECT_THROW(t.Delete(4, 0), CInvalidArgException);
    EXPECT_THROW(t.InsertChar(-1, 'q', red), CInvalidArgException);
    EXPECT_EQ(t.GetBytes(), before);
    EXPECT_EQ(t.GetStyleIndexes(), indexes);
}

TEST(StyledTextTest, CopyKeepsOnlyTheStylesInUse)
{
    const CStyledTextStyle s1 = Style(1), s2 = Style(2), s3 = Style(3);
    CStyledText t;
    t.AppendChar('a', s1);
    t.AppendChar('b', s2);
    t.AppendChar('c', s3);
    t.AppendChar('d', s2);
    t.Delete(0, 1);
    t.SetStyleAt(1, s2); // s1 and s3 are no longer used

    CStyledText copy;
    copy.AppendChar('x', s3);
    copy.Copy(t);
    EXPECT_EQ(copy.GetBytes(), "bcd");
    EXPECT_EQ(copy.GetStyles(), (std::vector<CStyledTextStyle>{s2}));
    EXPECT_EQ(copy.GetStyleIndexes(), (std::vector<std::int16_t>{0, 0, 0}));

    t.Copy(t); // compacting in place keeps the text
    EXPECT_EQ(t.GetBytes(), "bcd");
    EXPECT_EQ(t.GetStyles().size(), 1u);
    EXPECT_FALSE(t.IsEqual(t));
}

TEST(StyledTextTest, RunsStopAtLineFeedsAndStyleChanges)
{
    EXPECT_EQ(Runs(Text("ab\nc")), (std::vector<TextRun>{{"ab", true, 3}, {"c", false, 4}, {"", true, -1}}));
    EXPECT_EQ(Runs(Text("a\n\nb")),
              (std::vector<TextRun>{{"a", true, 2}, {"", true, 3}, {"b", false, 4}, {"", true, -1}}));

    CStyledText mixed = Text("ab");
    mixed.AppendChar('c', Style(9));
    EXPECT_EQ(Runs(mixed), (std::vector<TextRun>{{"ab", false, 2}, {"c", false, 3}, {"", true, -1}}));
}

TEST(StyledTextTest, ChangeCase)
{
    CStyledText t = Text("hELLO wORLD");
    t.ChangeCase(2, 0, -1);
    EXPECT_EQ(t.GetBytes(), "Hello World");
    t.ChangeCase(0, 6, 7);
    EXPECT_EQ(t.GetBytes(), "Hello WOrld");
    t.ChangeCase(-1, 0, -1);
    EXPECT_EQ(t.GetBytes(), "Hello WOrld");

    JapaneseEdition japanese;
    // A double-byte character whose trail byte is an ASCII letter (0x82 0x61) is never changed,
    // and it starts a word like any other character.
    const std::string dbcs = "\x82\x61";
    CStyledText mixed = Text("1,a" + dbcs + "b c" + dbcs + "Z");
    mixed.ChangeCase(0, 0, -1);
    EXPECT_EQ(mixed.GetBytes(), "1,A" + dbcs + "B C" + dbcs + "Z");
    mixed.ChangeCase(1, 0, -1);
    EXPECT_EQ(mixed.GetBytes(), "1,a" + dbcs + "b c" + dbcs + "z");
    CStyledText title = Text(dbcs + "AB cD");
    title.ChangeCase(2, 0, 100);
    EXPECT_EQ(title.GetBytes(), dbcs + "ab Cd");
}

TEST(StyledTextTest, PositionsStepOverDoubleByteCharacters)
{
    CStyledText ascii = Text("ab");
    EXPECT_EQ(ascii.GetNextPos(1), 2);
    EXPECT_EQ(ascii.GetNextPos(2), -1);
    EXPECT_EQ(ascii.GetPrevPos(0), -1);

    JapaneseEdition japanese;
    CStyledText t = Text("a\x82\xA0"
                         "b\x82"); // a, a double-byte character, b, a lone lead byte
    EXPECT_EQ(t.GetNextPos(0), 1);
    EXPECT_EQ(t.GetNextPos(1), 3);
    EXPECT_EQ(t.GetNextPos(4), 5);
    EXPECT_EQ(t.GetPrevPos(3), 1);
    EXPECT_EQ(t.GetPrevPos(5), 4);
    // The trail byte 0x82 of "\x82\x82" looks like a lead byte; stepping back must not split it.
    CStyledText pair = Text("\x82\x82"
                            "c");
    EXPECT_EQ(pair.GetPrevPos(2), 0);
}

TEST(StyledTextTest, ALoneLeadByteBeforeALineFeedEndsItsLine)
{
    JapaneseEdition japanese;
    // Bytes from a file: a lead byte, then a line feed where its trail byte belongs.
    const CStyledText t = Text("a\x82\nb\x82\x20"
                               "c");
    EXPECT_EQ(Runs(t), (std::vector<TextRun>{{"a\x82", true, 3}, {"b\x82 c", false, 7}, {"", true, -1}}));
    EXPECT_EQ(t.GetNextPos(1), 2);
    EXPECT_EQ(t.GetNextPos(4), 6); // a pair, though not a character of the code page

    // A limit inside a double-byte character ends the run after it; one at a pair's start, before
    // it, also where the byte before the limit is a trail byte that looks like a lead byte.
    const CStyledText pairs = Text("\x82\xA0\x82\x82x");
    for (const auto& [limit, expected] :
         {std::pair{1, "\x82\xA0"}, {2, "\x82\xA0"}, {3, "\x82\xA0\x82\x82"}, {4, "\x82\xA0\x82\x82"}}) {
        int pos = 0;
        std::string run;
        CStyledTextStyle style;
        bool endOfLine = false;
        pairs.GetRun(pos, run, style, endOfLine, limit);
        EXPECT_EQ(run, expected) << limit;
        EXPECT_EQ(pos, int(run.size())) << limit;
    }
}

TEST(StyledTextTest, ScaleFontSizesAndPaletteReferences)
{
    CStyledText t;
    t.AppendChar('a', Style(0x01000002, -2));
    t.AppendChar('b', Style(0x01000007, 30));
    t.AppendChar('c', Style(RGB(1, 2, 3), -7));
    t.ScaleFontSizes(1, 3);
    EXPECT_EQ(t.GetStyles()[0].font.lfHeight, 1);
    EXPECT_EQ(t.GetStyles()[1].font.lfHeight, 10);
    EXPECT_EQ(t.GetStyles()[2].font.lfHeight, -2);

    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette({{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 20, 30, 0}}));
    t.ResolvePaletteRefs(palette);
    EXPECT_EQ(t.GetStyles()[0].color, RGB(10, 20, 30));
    EXPECT_EQ(t.GetStyles()[1].color, RGB(0, 0, 0)); // past the palette
    EXPECT_EQ(t.GetStyles()[2].color, RGB(1, 2, 3));
}

TEST(StyledTextTest, ArchiveRecord)
{
    CStyledText t;
    t.AppendChar('h', Style(0x00112233));
    t.AppendChar('i', Style(0x00445566));
    const Bytes bytes = StoreArchive([&](CArchive& ar) { t.Serialize(ar); });
    ASSERT_EQ(bytes.size(), 2 + 2 * 64 + 2 + 4 + 2 + 2u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10),
              (Bytes{2, 0, 0x33, 0x22, 0x11, 0, 0xF4, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(bytes.end() - 10, bytes.end()), (Bytes{2, 0, 0, 0, 1, 0, 2, 0, 'h', 'i'}));

    ArchiveLoader in(bytes);
    CStyledText read;
    read.Serialize(in.ar);
    EXPECT_EQ(read.GetBytes(), "hi");
    EXPECT_EQ(read.GetStyles(), t.GetStyles());
    EXPECT_EQ(read.GetStyleIndexes(), t.GetStyleIndexes());

    // Index and byte counts that differ, and an index outside the table, are refused.
    Bytes mismatch = bytes;
    mismatch[mismatch.size() - 4] = 1;
    Bytes badIndex = bytes;
    badIndex[2 + 128 + 2 + 2] = 2;
    Bytes hugeTable = bytes;
    hugeTable[0] = 0xFE;
    hugeTable[1] = 0xFF;
    for (const Bytes& bad : {mismatch, badIndex, hugeTable}) {
        ArchiveLoader badIn(bad);
        CStyledText kept = Text("keep");
        EXPECT_THROW(kept.Serialize(badIn.ar), CArchiveException);
        EXPECT_EQ(kept.GetBytes(), "keep");
    }
}
