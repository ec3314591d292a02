/*
 * Checks the conversion between styled text and RTF in both directions. The reader tests feed
 * hand-written RTF to ReadText and look at single bytes' styles; the writer tests compare parts of
 * the output literally. Most of the rest go through ExpectRoundTrip, which writes a text, reads it
 * back and compares bytes and styles. Styles are compared as the strings Travelling makes, in
 * which palette colours have become RGB.
 */
#include "text/StyledTextRtf.h"

#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CodePage.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/TestSupport.h"
#include "text/rtf/RtfStreams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

CStyledTextStyle MakeStyle(COLORREF color, const char* face, LONG height, LONG weight = FW_NORMAL,
                           BYTE italic = 0, BYTE underline = 0, BYTE charset = ANSI_CHARSET)
{
    CStyledTextStyle style{};
    style.color = color;
    style.font.lfHeight = height;
    style.font.lfWeight = weight;
    style.font.lfItalic = italic;
    style.font.lfUnderline = underline;
    style.font.lfCharSet = charset;
    // The style starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name is
    // cut and still ends in a zero.
    std::strncpy(style.font.lfFaceName, face, LF_FACESIZE - 1);
    return style;
}

void Append(CStyledText& text, const std::string& bytes, const CStyledTextStyle& style)
{
    // Where char is signed, \xE9 would be -23; the cast makes it 233.
    for (char c : bytes)
        text.AppendChar(BYTE(c), style);
}

const CStyledTextStyle& StyleAt(const CStyledText& text, int pos)
{
    // Goes through two tables: the byte's entry in the index list selects a style in the style
    // list. The position must be below the text's length, as nothing checks it here.
    return text.GetStyles()[std::size_t(text.GetStyleIndexes()[std::size_t(pos)])];
}

// What the reader puts into a new text shape: its styled text and text parameters.
struct ReadText {
    CStyledText text;
    TextParams params;

    void Read(std::string_view rtf) { ReadStyledTextRtf(rtf, text, params); }
};

std::string Face(const LOGFONTA& lf)
{
    // A face name may fill the whole array without a closing zero, so the length is bounded by the
    // array.
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

// What travels through RTF, palette colours resolved: "color face height weight italic underline charset".
std::string Travelling(const CStyledTextStyle& s, const CPalette* palette = nullptr)
{
    COLORREF color = s.color;
    // A non-zero top byte marks a palette colour, with the entry number in the low 24 bits:
    // PALETTEINDEX(2) is 0x01000002. Entry {10, 20, 30} then prints as 1e140a. The entry starts
    // zeroed, so without a palette the result is black.
    if (color >> 24) {
        PALETTEENTRY e{};
        if (palette)
            palette->GetPaletteEntries(color & 0xFFFFFF, 1, &e);
        color = RGB(e.peRed, e.peGreen, e.peBlue);
    }
    const LOGFONTA& f = s.font;
    std::ostringstream out;
    out << std::hex << color << std::dec << ' ' << Face(f) << ' ' << f.lfHeight << ' ' << f.lfWeight << ' '
        << int(f.lfItalic) << ' ' << int(f.lfUnderline) << ' ' << int(f.lfCharSet);
    return out.str();
}

std::string Write(const CStyledText& text, const CPalette* palette = nullptr)
{
    std::ostringstream stream;
    text_format_rtf::std_output out(stream);
    // A failed write is noted and the text still returned; ASSERT_TRUE cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(WriteStyledTextRtf(text, palette, out));
    return stream.str();
}

void ExpectRoundTrip(const CStyledText& original, const CPalette* palette)
{
    const std::string rtf = Write(original, palette);
    ReadText back;
    back.Read(rtf);
    // Must hold before the loop, which uses positions of the one text to index the other. A
    // failure here leaves this helper, not the test that called it.
    ASSERT_EQ(back.text.GetBytes(), original.GetBytes()) << rtf;
    for (int i = 0; i < original.GetLength(); ++i) {
        CStyledTextStyle style{};
        original.GetStyleAt(i, style);
        // The palette is given for the written text alone: what was read back must already hold
        // plain RGB, and a palette index there would print as black.
        EXPECT_EQ(Travelling(StyleAt(back.text, i)), Travelling(style, palette)) << "byte " << i << "\n" << rtf;
    }
}

// Switches the edition for one scope. The destructor also runs when an assertion leaves the test
// early; it sets English, not whatever edition was in force before.
struct JapaneseEdition {
    JapaneseEdition() { SetEdition(Edition::Japanese); }
    ~JapaneseEdition() { SetEdition(Edition::English); }
};

} // namespace

TEST(QvTextRtfProcessor, ColoursDefaultToBlackAndIndexesPastTheTableKeepTheLastOne)
{
    ReadText read;
    // The first semicolon closes an empty entry 0, so red is entry 1. There is no entry 9, and c
    // stays red as b was.
    read.Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}a\\cf1 b\\cf9 c}");
    ASSERT_EQ(read.text.GetBytes(), "abc");
    EXPECT_EQ(StyleAt(read.text, 0).color, RGB(0, 0, 0));
    EXPECT_EQ(StyleAt(read.text, 1).color, RGB(255, 0, 0));
    EXPECT_EQ(StyleAt(read.text, 2).color, RGB(255, 0, 0));
}

TEST(QvTextRtfProcessor, WeightHeightItalicAndUnderline)
{
    ReadText read;
    read.Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Arial Bold;}}"
              "\\f0 a{\\b b}{\\f1 c}{\\fs20\\i d}{\\fs24\\uldb e}{\\fs15 f}}");
    ASSERT_EQ(read.text.GetBytes(), "abcdef");
    // \fs counts half points and the heights are pixels at 96 per inch, so 20 gives 20 / 2 * 96 /
    // 72 = 13.3, stored as -13, and 15 gives -10. Without \fs the height is -16, the same as
    // \fs24. The c is bold through its face name alone, and the braces end each format before the
    // next letter.
    const struct {
        LONG weight, height;
        BYTE italic, underline;
    } expected[] = {{400, -16, 0, 0}, {700, -16, 0, 0}, {700, -16, 0, 0},
                    {400, -13, 1, 0}, {400, -16, 0, 1}, {400, -10, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        const LOGFONTA& f = StyleAt(read.text, i).font;
        EXPECT_EQ(f.lfWeight, expected[i].weight) << i;
        EXPECT_EQ(f.lfHeight, expected[i].height) << i;
        EXPECT_EQ(f.lfItalic, expected[i].italic) << i;
        EXPECT_EQ(f.lfUnderline, expected[i].underline) << i;
    }
}

TEST(QvTextRtfProcessor, LineEndsAndTabsBecomeBytesOtherSpecialsNothing)
{
    ReadText read;
    // The space after a control word only ends the word, so none of these spaces reaches the text.
    read.Read("{\\rtf1 a\\par b\\line c\\bullet\\emdash d\\tab e\\par\\par}");
    // The last paragraph mark closes the last line and adds none.
    EXPECT_EQ(read.text.GetBytes(), "a\nb\ncd\te\n");
}

TEST(QvTextRtfProcessor, JapaneseCodePageReplacesFacesThatAreNotInstalled)
{
    const std::string fonts = "{\\fonttbl{\\f0 NoSuchFace;}{\\f1 Arial;}}";
    ReadText japanese;
    // \f7 names no font in the table and gets the same substitute as the missing face. Under code
    // page 1252 the missing name is kept.
    japanese.Read("{\\rtf1\\ansi\\ansicpg932" + fonts + "\\f0 a\\f1 b\\f7 c}");
    EXPECT_EQ(Face(StyleAt(japanese.text, 0).font), "MS Mincho");
    EXPECT_EQ(Face(StyleAt(japanese.text, 1).font), "Arial");
    EXPECT_EQ(Face(StyleAt(japanese.text, 2).font), "MS Mincho");
    ReadText western;
    western.Read("{\\rtf1\\ansi\\ansicpg1252" + fonts + "\\f0 a}");
    EXPECT_EQ(Face(StyleAt(western.text, 0).font), "NoSuchFace");
}

TEST(QvTextRtfProcessor, TextParametersTakeTheLastRunsWholeFont)
{
    ReadText read;
    // Set before reading, to show that the reader replaces the font and leaves the alignment
    // alone.
    read.params.hAlign = 2;
    read.Read("{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 MS Mincho;}}"
              "\\f0\\fs20 a\\f1\\b\\fs30 b}");
    const LOGFONTA& f = read.params.font;
    EXPECT_EQ(Face(f), "MS Mincho");
    EXPECT_EQ(f.lfWeight, 700);
    EXPECT_EQ(f.lfHeight, -20);
    EXPECT_EQ(f.lfCharSet, 128);
    EXPECT_EQ(read.params.hAlign, 2);
}

TEST(StyledTextRtf, WritesEscapedRunsWithTheirFormats)
{
    CStyledText text;
    Append(text, "a\\{b}\t  c\xE9", MakeStyle(RGB(1, 2, 3), "Arial", -16, FW_BOLD, 1, 1));
    Append(text, "\n", MakeStyle(RGB(1, 2, 3), "Arial", -16));
    const std::string rtf = Write(text);
    // Both runs share one colour, so the table has a single entry and each run selects it as \cf0.
    EXPECT_EQ(rtf.substr(0, rtf.find("\\viewkind")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0\\cpg1252 Arial;}}"
              "{\\colortbl\\red1\\green2\\blue3;}");
    // The first space after \tab only ends that word; the next is the text's first space, and the
    // second is written as \'20. Height -16 appears as \fs24.
    EXPECT_NE(rtf.find("\\f0\\fs24\\cf0\\b\\i\\ul a\\\\\\{b\\}\\tab  \\'20c\\'e9\n"), std::string::npos)
        << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 11), "\\cf0 \n\\par}");
}

TEST(StyledTextRtf, StylesAndSpecialBytesComeBack)
{
    std::vector<PALETTEENTRY> entries(3, PALETTEENTRY{});
    // The one entry with a colour: PALETTEINDEX(2) must come back as RGB(10, 20, 30), while index
    // 9 lies past the three entries.
    entries[2] = PALETTEENTRY{10, 20, 30, 0};
    CPalette palette;
    palette.CreatePalette(entries);

    CStyledText text;
    Append(text, "Plain \\ {braces} ", MakeStyle(RGB(200, 0, 0), "Arial", -16));
    Append(text, "bold\tcaf\xE9", MakeStyle(PALETTEINDEX(2), "Times New Roman", -21, FW_BOLD, 0, 0));
    Append(text, "\n", MakeStyle(PALETTEINDEX(2), "Times New Roman", -21, FW_BOLD, 0, 0));
    Append(text, "\n", MakeStyle(RGB(0, 0, 0), "Courier New", -13, FW_NORMAL, 1, 1));
    Append(text, "  italic  underlined", MakeStyle(RGB(0, 0, 0), "Courier New", -13, FW_NORMAL, 1, 1));
    Append(text, "x", MakeStyle(RGB(0, 0, 0), "MS Mincho", -13, FW_NORMAL, 0, 0, SHIFTJIS_CHARSET));
    // A palette colour past the palette is black.
    Append(text, "y\n", MakeStyle(PALETTEINDEX(9), "Arial", -40));
    ExpectRoundTrip(text, &palette);
}

TEST(StyledTextRtf, DoubleByteTextComesBackInTheJapaneseEdition)
{
    // Has to last through both writing and reading, since ExpectRoundTrip does the two under the
    // current edition.
    JapaneseEdition edition;
    CStyledText text;
    // A hiragana letter and a katakana letter whose second byte is a backslash.
    Append(text, "\x82\xA0\x83\x5C{x}\n",
           MakeStyle(RGB(0, 128, 0), "MS Mincho", -16, FW_NORMAL, 0, 0, SHIFTJIS_CHARSET));
    Append(text, "Arial", MakeStyle(RGB(0, 0, 0), "Arial", -16));
    const std::string rtf = Write(text);
    EXPECT_NE(rtf.find("\\ansicpg932"), std::string::npos);
    ExpectRoundTrip(text, nullptr);
}

TEST(StyledTextRtf, EveryHeightComesBack)
{
    CStyledText text;
    // \fs holds whole half points, so odd heights must survive rounding: 13 pixels are 19.5 half
    // points, and either neighbour, 19 (12.67) or 20 (13.33), rounds back to 13. Height 0 is added
    // separately because the loop starts at 1.
    for (LONG h = 1; h <= 400; ++h)
        Append(text, "h", MakeStyle(RGB(0, 0, 0), "Arial", -h));
    Append(text, "0", MakeStyle(RGB(0, 0, 0), "Arial", 0));
    ExpectRoundTrip(text, nullptr);
}

TEST(StyledTextRtf, EmptyTextIsAHeaderAndTheClosing)
{
    const std::string rtf = Write(CStyledText{});
    EXPECT_EQ(rtf.substr(0, rtf.find("\\viewkind")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl}{\\colortbl}");
    EXPECT_EQ(rtf.substr(rtf.size() - 6), "\n\\par}");
    ReadText back;
    back.Read(rtf);
    // The closing \par is a last paragraph mark, which adds no line end, so nothing is read back.
    EXPECT_TRUE(back.text.IsEmpty());
}

// An RTF reader written elsewhere reads the same lines from what is written here.
TEST(StyledTextRtf, AnotherReaderSeesTheSameLines)
{
    if (std::system("command -v unrtf >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unrtf is not installed (scripts/deps installs it)";
    testsupport::TempDir dir;
    const std::vector<std::string> texts = {"C:\\temp\\{new} file",
                                            "first line\nsecond {line}\n\nafter an empty line",
                                            "two  spaces and \\\\ two backslashes"};
    for (const std::string& lines : texts) {
        CStyledText text;
        Append(text, lines, MakeStyle(RGB(0, 0, 0), "Arial", -16));
        const auto path = dir / "oracle.rtf";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the other program opens it.
        std::ofstream(path, std::ios::binary) << Write(text);
        FILE* pipe = popen(("unrtf --text '" + path.string() + "' 2>/dev/null").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string printed;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            printed.append(buffer, n);
        pclose(pipe);

        std::istringstream in(printed);
        std::string line, body;
        bool inBody = false;
        while (std::getline(in, line)) {
            // Lines starting with ### are dropped anywhere in the output, so no sample text may
            // have such a line.
            if (line.rfind("###", 0) == 0)
                continue;
            if (!inBody) {
                // The header's comment lines end with a rule.
                inBody = line.rfind("-----", 0) == 0;
                continue;
            }
            body += line + "\n";
        }
        // getline removes each line end and the loop puts one back, so the last line has one too.
        EXPECT_EQ(body, lines + "\n") << printed;
    }
}
