// Texts of a DXF import: the multi-line text format codes, the single-line and multi-line text
// shapes with their fonts, frames and angles, and attributes.

#include "DxfImportBlocksSupport.h"
#include "DxfOutsideReaders.h"
#include "support/InkAlongLine.h"

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/text/CharSet.h"
#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"
#include "shapes/QVText.h"
#include "shapes/attributes/StyledText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>
#include <limits>

using namespace dxftest;

namespace {

CStyledTextStyle BaseStyle()
{
    CStyledTextStyle base{};
    base.color = 0x123456;
    base.font.lfHeight = -17;
    base.font.lfWeight = 400;
    std::strcpy(base.font.lfFaceName, "BigFont");
    return base;
}

struct Parsed {
    int count;
    CStyledText text;
};

Parsed Parse(const std::string& input)
{
    Parsed p;
    p.count = COpenDWGio::ParseMTextFormat(input, p.text, BaseStyle());
    return p;
}

CStyledTextStyle StyleAt(const CStyledText& text, int pos)
{
    CStyledTextStyle style{};
    text.GetStyleAt(pos, style);
    return style;
}

} // namespace

// ---- the format codes -------------------------------------------------------------------------

TEST(DxfImportMTextTest, CodesGiveTheirBytes)
{
    struct Case {
        const char* input;
        std::string bytes;
    };
    const Case cases[] = {
        {"{\\fArial|b1|i0;Title}", "Title"},
        {"1\\P2", "1\n2"},
        {"\\S1#2;", "1/2"},
        {"\\S1^2;", "1^2"},
        {"%%c25", "\xC6"
                  "25"},
        {"%%d", "\xB0"},
        {"%%p", "\xB1"},
        {"%%%", "%"},
        {"%%127", "E"},
        {"%%065B", "AB"},
        {"100%", "100%"},
        // Codes of the characters' width, slant, spacing, height and alignment end with
        // their value, with or without a ";".
        {"\\W0.8;abc", "abc"},
        {"\\Q15;slanted\\T1.2spaced", "slantedspaced"},
        {"\\H2.5xabc\\A1x", "abcx"},
        // Paragraph codes end at their ";": alignments, indents, tabs and their combinations.
        {"\\pxqc;Centred\\P\\pi-3,l4,t4;Indented", "Centred\nIndented"},
        {"\\pxi-3,l4,qr;x", "x"},
        {"a\\pxqc", "a"},
        // Colour numbers end at their last digit; the ";" is optional.
        {"\\C1red\\P\\C3;green \\c16711680blue", "red\ngreen blue"},
        {"a\\~b", "a\xA0"
                  "b"}, // a space no line breaks at
        {"a\\\\b\\{c\\}", "a\\b{c}"},
        {"{\\H2;x}", "x"},
        {"\\A1;\\H2.5x;\\C3;", ""},
        {"", ""},
        {"\\U+00E9", "\xE9"},
        // Characters the style's set lacks take a set that holds them (here Shift JIS); one that
        // no set holds is "?".
        {"\\U+3042", "\x82\xA0"},
        {"\\M+182A0", "\x82\xA0"},
        {"\\U+AC00", "?"},
        {"%%256x", "x"}, // beyond a byte: nothing
        // Codes cut off by the end of the text append nothing more and read nothing past it.
        {"ab\\M+1", "ab"},
        {"ab\\M+182A", "ab"},
        {"x\\U+12", "x"},
        {"y\\F", "y"},
        {"y\\fArial|b", "y"},
        {"%%1", ""},
        {"z%%", "z"},
        {"z\\", "z"},
        {"\\S1#2", "1/2"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.input);
        EXPECT_EQ(p.text.GetBytes(), c.bytes) << c.input;
        EXPECT_EQ(p.count, int(c.bytes.size())) << c.input;
    }
}

TEST(DxfImportMTextTest, StylesOfFontsColoursAndGroups)
{
    const CStyledTextStyle base = BaseStyle();
    {
        const Parsed p = Parse("{\\fArial|b1|i0;Title}x");
        ASSERT_EQ(p.text.GetBytes(), "Titlex");
        const CStyledTextStyle title = StyleAt(p.text, 0);
        EXPECT_STREQ(title.font.lfFaceName, "Arial");
        EXPECT_EQ(title.font.lfWeight, 700);
        EXPECT_EQ(title.font.lfItalic, 0);
        EXPECT_EQ(title.color, base.color);
        EXPECT_TRUE(StyleAt(p.text, 5) == base); // the group closed
    }
    {
        const Parsed p = Parse("\\Fromans.SHX|i1;r");
        EXPECT_STREQ(StyleAt(p.text, 0).font.lfFaceName, "romans");
        EXPECT_EQ(StyleAt(p.text, 0).font.lfItalic, 1);
    }
    {
        const Parsed p = Parse("%%c25");
        EXPECT_STREQ(StyleAt(p.text, 0).font.lfFaceName, "Symbol");
        EXPECT_TRUE(StyleAt(p.text, 1) == base);
    }
    {
        // Colours: 1 red, 7 black, 255 light grey, beyond a byte as 7; true colours with red
        // in their low byte.
        const Parsed p = Parse("\\C1;r\\C7;k\\C255;g\\C999;b\\c255t\\c16711680;u");
        ASSERT_EQ(p.text.GetBytes(), "rkgbtu");
        EXPECT_EQ(StyleAt(p.text, 0).color, COLORREF(0x0000FF));
        EXPECT_EQ(StyleAt(p.text, 1).color, COLORREF(0));
        EXPECT_EQ(StyleAt(p.text, 2).color, COLORREF(0xB3B3B3));
        EXPECT_EQ(StyleAt(p.text, 3).color, COLORREF(0));
        EXPECT_EQ(StyleAt(p.text, 4).color, COLORREF(0x0000FF));
        EXPECT_EQ(StyleAt(p.text, 5).color, COLORREF(0xFF0000));
    }
    {
        const Parsed p = Parse("a\\Lb\\lc%%ud");
        EXPECT_EQ(StyleAt(p.text, 0).font.lfUnderline, 0);
        EXPECT_EQ(StyleAt(p.text, 1).font.lfUnderline, 1);
        EXPECT_EQ(StyleAt(p.text, 2).font.lfUnderline, 0);
        EXPECT_EQ(StyleAt(p.text, 3).font.lfUnderline, 1);
    }
    {
        // A face name is cut to 31 bytes and terminated.
        const Parsed p = Parse("\\F" + std::string(40, 'n') + ";x");
        EXPECT_EQ(std::strlen(StyleAt(p.text, 0).font.lfFaceName), 31u);
    }
}

TEST(DxfImportMTextTest, DoubleByteCharactersInTheJapaneseEdition)
{
    SetEdition(Edition::Japanese);
    EXPECT_EQ(Parse("\\U+3042").text.GetBytes(), "\x82\xA0");
    EXPECT_EQ(Parse("\\M+182A0").text.GetBytes(), "\x82\xA0");
    EXPECT_EQ(Parse("\\M+282A0").text.GetBytes(), "?");
    // A character whose trail byte reads as a backslash or a brace stays whole.
    EXPECT_EQ(Parse("\xE8\xA1\xA8"
                    "a")
                  .text.GetBytes(),
              "\x95\x5C"
              "a");
    EXPECT_EQ(Parse("\xE3\x83\x9E").text.GetBytes(), "\x83\x7D");
    SetEdition(Edition::English);
}

// ---- text shapes ------------------------------------------------------------------------------

namespace {

Groups Text(const std::string& kind, double x, double y, double height, const std::string& text,
            Groups extra = {})
{
    Groups g = {{0, kind}, {8, "0"}, {10, Num(x)}, {20, Num(y)}, {40, Num(height)}, {1, text}};
    g.insert(g.end(), extra.begin(), extra.end());
    return g;
}

std::vector<CQVText*> Texts(const std::vector<CQVShape*>& shapes)
{
    std::vector<CQVText*> texts;
    for (CQVShape* s : shapes)
        if (auto* t = dynamic_cast<CQVText*>(s))
            texts.push_back(t);
    return texts;
}

} // namespace

TEST(DxfImportTextTest, FontHeightStyleAndColour)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    // 10 points: 10 / 72 of an inch at 12 units a foot.
    const std::string file = Drawing({{"0"}}, {{"TITLE", "romans.shx", "Arial Narrow", 0x2000022}}, {},
                                     Join({Text("TEXT", 0, 0, 10.0 / 72, "abc", {{7, "TITLE"}, {62, "1"}}),
                                           Text("TEXT", 1, 1, 10.0 / 72, "def", {{62, "3"}})}));
    auto t = Translate(*doc, file);
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), 2u);
    const CStyledTextStyle first = StyleAt(texts[0]->styledText, 0);
    EXPECT_EQ(first.font.lfHeight, -19); // 13.9 points: 18.5 of the font's units, the nearest 19
    EXPECT_STREQ(first.font.lfFaceName, "Arial Narrow");
    EXPECT_EQ(first.font.lfWeight, 700);
    EXPECT_EQ(first.font.lfPitchAndFamily, 0x22);
    EXPECT_EQ(first.color, COLORREF(0x0000FF));
    const CStyledTextStyle second = StyleAt(texts[1]->styledText, 0);
    EXPECT_STREQ(second.font.lfFaceName, "BigFont"); // no style record
    EXPECT_EQ(second.color, COLORREF(0x00FF00));
    EXPECT_EQ(texts[0]->kind, CQVText::kAnchor);
}

// A text's font takes the nearest height the font can hold, in its 96ths of an inch: small
// texts keep their size instead of losing up to a point of it.
TEST(DxfImportTextTest, FontsTakeTheNearestHeightTheyCanHold)
{
    struct Case {
        double fontPoints; // the text's height as a font's, its letters' height by 1/0.72
        LONG lfHeight;
    };
    const Case cases[] = {{2.9, -4}, {3.2, -4}, {7.6, -10}, {13.6, -18}, {0.5, -2}};
    Groups entities;
    for (const Case& c : cases)
        entities = Join({entities, Text("TEXT", 0, 0, c.fontPoints * 0.72 / 72, "abc")});
    CImportUser user;
    auto doc = NewImportDocument(user);
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {}, entities));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(StyleAt(texts[i]->styledText, 0).font.lfHeight, cases[i].lfHeight) << cases[i].fontPoints;
}

TEST(DxfImportTextTest, AlignmentsFramesAngleAndBaseline)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    const std::string file = Drawing(
        {{"0"}}, {}, {},
        Join({Text("TEXT", 0, 0, h, "middle", {{72, "1"}, {73, "2"}, {11, "2"}, {21, "3"}}),
              Text("TEXT", 4, 4, h, "turned", {{72, "1"}, {73, "2"}, {11, "5"}, {21, "5"}, {50, "30"}}),
              Text("TEXT", 3, 1, h, "base"),
              Text("TEXT", 9, 9, h, "fit", {{72, "5"}, {11, "12"}, {21, "12"}})}));
    auto t = Translate(*doc, file);
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), 4u);

    // How far a point lies above the text's first baseline as the view draws it, in points.
    auto above = [](const CQVText& text, const LongPoint& p) {
        const LongPoint origin = text.LineOrigins().at(0);
        const double radians = text.rotation / 65536.0 * 3.141592653589793 / 180;
        return (origin.x - p.x) / 65536.0 * std::sin(radians) +
               (origin.y - p.y) / 65536.0 * std::cos(radians);
    };

    // Middle-centre: centred across the alignment point, the middle of its capitals on it.
    const LongPoint mid = t->translator.MapPoint(2, 3, false);
    CQVText& middle = *texts[0];
    EXPECT_EQ(middle.textParams.hAlign, 1);
    EXPECT_EQ(middle.textParams.vAlign, 1);
    EXPECT_EQ(middle.rotation, 0);
    EXPECT_NEAR((Handle(middle, 0).x + Handle(middle, 2).x) / 2.0, mid.x, 2);
    EXPECT_NEAR(above(middle, mid), 5, 0.2);
    EXPECT_EQ(Handle(middle, 0).y, Handle(middle, 1).y);

    // 30 degrees counter-clockwise, turned about its anchor.
    CQVText& turned = *texts[1];
    EXPECT_EQ(turned.rotation, 30 * kFixedOne);
    const LongPoint anchor = t->translator.MapPoint(5, 5, false);
    EXPECT_NEAR(above(turned, anchor), 5, 0.2);
    EXPECT_GT(Handle(turned, 0).y, Handle(turned, 1).y); // the baseline rises to the right

    // Left baseline: the first letter and the first baseline on the position, the frame's left
    // edge a margin left of it.
    CQVText& base = *texts[2];
    EXPECT_EQ(base.textParams.hAlign, 0);
    EXPECT_EQ(base.textParams.vAlign, 2);
    const LongPoint position = t->translator.MapPoint(3, 1, false);
    EXPECT_EQ(Handle(base, 3).x, position.x - kTextMarginFixed);
    EXPECT_NEAR(above(base, position), 0, 0.2);

    // Fit: turned along its two points, its baseline through both, centred between them.
    const LongPoint fitFrom = t->translator.MapPoint(9, 9, false), fitTo = t->translator.MapPoint(12, 12, false);
    CQVText& fit = *texts[3];
    EXPECT_EQ(fit.rotation, 45 * kFixedOne);
    EXPECT_NEAR(above(fit, fitFrom), 0, 0.2);
    EXPECT_NEAR(above(fit, fitTo), 0, 0.2);
    EXPECT_NEAR((Handle(fit, 3).x + Handle(fit, 1).x) / 2.0, (fitFrom.x + fitTo.x) / 2.0, 4 * kFixedOne);
}

// Seen from below (normal (0, 0, -1)) a text reads backwards from its point in the world: it
// comes in as the readable text of the same place, ending there, turned the other way.
TEST(DxfImportTextTest, TextsSeenFromBelowEndAtTheirWorldPoint)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    const Groups below = {{210, "0"}, {220, "0"}, {230, "-1"}};
    auto with = [&](Groups extra) {
        extra.insert(extra.end(), below.begin(), below.end());
        return extra;
    };
    const std::string file = Drawing({{"0"}}, {}, {},
                                     Join({Text("TEXT", -3, 1, h, "below", below),
                                           Text("TEXT", -3, 4, h, "turned", with({{50, "30"}})),
                                           Text("TEXT", -12, 9, h, "fit", with({{72, "5"}, {11, "-9"}, {21, "9"}}))}));
    auto t = Translate(*doc, file);
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), 3u);

    CQVText& plain = *texts[0];
    const LongPoint end = t->translator.MapPoint(3, 1, false);
    EXPECT_EQ(plain.textParams.hAlign, 2);
    EXPECT_EQ(plain.rotation, 0);
    EXPECT_EQ(Handle(plain, 1).x, end.x + kTextMarginFixed);
    EXPECT_LT(Handle(plain, 0).x, end.x);

    CQVText& turned = *texts[1];
    EXPECT_EQ(turned.rotation, 330 * kFixedOne);
    EXPECT_LT(Handle(turned, 0).y, Handle(turned, 1).y); // the baseline falls to the right

    // Fitted between two points: readable from the one that was its end, centred between them.
    CQVText& fit = *texts[2];
    EXPECT_EQ(fit.rotation, 0);
    const LongPoint from = t->translator.MapPoint(9, 9, false), to = t->translator.MapPoint(12, 9, false);
    EXPECT_NEAR((Handle(fit, 0).x + Handle(fit, 1).x) / 2.0, (from.x + to.x) / 2.0, 4);
    EXPECT_LT(Handle(fit, 0).x, Handle(fit, 1).x);
}

TEST(DxfImportTextTest, MultiLineTextFrames)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    // 41: the width the lines wrap at (one inch); 42 and 43, the extents a DWG writer laid the
    // text out to, size nothing: a DXF copy without them gives the same text.
    const Groups framed = {{0, "MTEXT"}, {8, "0"}, {10, "1"},  {20, "1"},   {40, Num(h)}, {71, "5"}, {44, "1.5"},
                           {41, "1"},    {42, "9"}, {43, "0.01"}, {11, "1"}, {21, "0"},    {1, "A\\PB"}};
    const Groups measured = {
        {0, "MTEXT"},    {8, "0"}, {10, "3"}, {20, "3"}, {40, Num(h)}, {71, "9"}, {50, "1.5707963267948966"},
        {1, "{\\C1;x}y"}};
    const Groups empty = {{0, "MTEXT"}, {8, "0"}, {10, "3"}, {20, "3"}, {40, Num(h)}, {1, "\\A1;"}};
    // Width 0 with stored extents: one line as long as the words, not one letter a line.
    const Groups unwrapped = {{0, "MTEXT"}, {8, "0"}, {10, "5"}, {20, "5"}, {40, Num(h)}, {41, "0"},
                              {42, "0"},    {43, Num(1.4 * h)},  {1, "Sample annotation"}};
    // Words that do not fit the width go on to the next lines.
    const std::string words = "one two three four five six seven eight nine ten";
    const Groups wrapped = {{0, "MTEXT"}, {8, "0"}, {10, "7"}, {20, "7"}, {40, Num(h)}, {41, "1"}, {1, words}};
    const Groups oneLine = {{0, "MTEXT"}, {8, "0"}, {10, "7"}, {20, "9"}, {40, Num(h)}, {1, words}};
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {}, Join({framed, measured, empty, unwrapped, wrapped, oneLine})));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), 5u); // codes only: no shape
    auto width = [](const CQVText& text) { return (Handle(text, 1).x - Handle(text, 0).x) / 65536.0; };
    auto height = [](const CQVText& text) { return (Handle(text, 3).y - Handle(text, 0).y) / 65536.0; };

    CQVText& frame = *texts[0];
    EXPECT_EQ(frame.kind, CQVText::kFrame);
    EXPECT_EQ(frame.textParams.hAlign, 1);
    EXPECT_EQ(frame.textParams.vAlign, 1);
    EXPECT_EQ(frame.textParams.spacing, 1);
    EXPECT_EQ(frame.rotation, 0);
    EXPECT_EQ(frame.styledText.GetBytes(), "A\nB");
    // The width's 72 points inside the margins, and two lines high.
    EXPECT_NEAR(width(frame), 72 + 6, 1e-4);
    EXPECT_GT(height(frame), 2 * 10 + 6);
    EXPECT_LT(height(frame), 3 * 1.5 * 10 * 1.3888888888888888 + 6);
    const LongPoint centre = t->translator.MapPoint(1, 1, false);
    EXPECT_NEAR((Handle(frame, 0).x + Handle(frame, 2).x) / 2.0, centre.x, 2);

    CQVText& anchored = *texts[1];
    EXPECT_EQ(anchored.kind, CQVText::kAnchor);
    EXPECT_EQ(anchored.textParams.hAlign, 2);
    EXPECT_EQ(anchored.textParams.vAlign, 2);
    EXPECT_EQ(anchored.rotation, 90 * kFixedOne);
    EXPECT_EQ(StyleAt(anchored.styledText, 0).color, COLORREF(0x0000FF));
    EXPECT_EQ(StyleAt(anchored.styledText, 1).color, COLORREF(0)); // colour 7 as black

    CQVText& annotation = *texts[2];
    EXPECT_EQ(annotation.kind, CQVText::kAnchor);
    EXPECT_GT(width(annotation), 8 * 10); // seventeen letters side by side
    EXPECT_LT(height(annotation), 2 * 10 * 1.3888888888888888 + 6);

    CQVText& wrapping = *texts[3];
    CQVText& single = *texts[4];
    EXPECT_EQ(wrapping.kind, CQVText::kFrame);
    EXPECT_NEAR(width(wrapping), 72 + 6, 1e-4);
    EXPECT_GT(height(wrapping), 3 * (height(single) - 6));
    EXPECT_GT(width(single), 3 * 72);
}

// A turned multi-line text with colour and bold codes draws each run on the line, in order.
TEST(DxfImportTextTest, TurnedRunsOfAMultiLineTextStayOnTheirLine)
{
    for (const char* radians :
         {"0.7853981633974483", "1.5707963267948966", "2.356194490192345", "4.71238898038469"}) {
        SCOPED_TRACE(radians);
        CImportUser user;
        auto doc = NewImportDocument(user);
        const Groups turned = {
            {0, "MTEXT"},         {8, "0"},      {10, "3"}, {20, "3"},
            {40, Num(30.0 / 72)}, {50, radians}, {62, "7"}, {1, "Ab \\C1;Cd \\C5;\\fDejaVu Sans|b1;Ef"}};
        auto t = Translate(*doc, Drawing({{"0"}}, {}, {}, turned));
        const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
        ASSERT_EQ(texts.size(), 1u);
        const CQVText& text = *texts[0];
        ASSERT_EQ(text.styledText.GetBytes(), "Ab Cd Ef");

        // Drawn at a point a pixel, the frame's first corner in the middle of the image.
        const LongPoint start = Handle(text, 0), end = Handle(text, 1);
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(600, 600));
        dc.FillSolidRect({0, 0, 600, 600}, RGB(255, 255, 255));
        CFactorMapper mapper(1, {start.x - IntToFixed(300), start.y - IntToFixed(300)});
        CDrawContext context(&dc, &mapper);
        texts[0]->Draw(context);
        const double length = std::hypot(double(end.x - start.x), double(end.y - start.y));
        const double c = (end.x - start.x) / length, s = (end.y - start.y) / length;
        const std::vector<testsupport::InkPlace> ink =
            testsupport::InkAlongLine([&](int x, int y) { return dc.GetPixel(x, y); }, 600, 600, 300, 300, c,
                                      s, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)});
        testsupport::ExpectInkInOrderOnOneLine(ink, 20);
    }
}

// A text measured taller than the coordinate range holds is as tall as the range allows: its
// size in points is not wrapped round to a small or negative one, whatever texts were measured
// before it.
TEST(DxfImportTextTest, ATextTallerThanTheRangeKeepsTheLargestHeight)
{
    const Groups tall = {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "300"}, {1, "A\\PB\\PC"}};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        CImportUser user;
        auto doc = NewImportDocument(user);
        auto t = Translate(*doc, Drawing({{"0"}}, {}, {}, tall));
        const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
        ASSERT_EQ(texts.size(), 1u);
        const CQVText& text = *texts[0];
        EXPECT_EQ(text.styledText.GetBytes(), "A\nB\nC");
        // Three lines of a 300-inch letter: beyond 32767 points, so the frame reaches the
        // range's end, tens of thousands of points high.
        const std::int64_t height = std::int64_t(Handle(text, 3).y) - Handle(text, 0).y;
        EXPECT_EQ(Handle(text, 3).y, std::numeric_limits<Fixed>::max());
        EXPECT_GT(height, std::int64_t(20000) * kFixedOne);
    }
}

TEST(DxfImportTextTest, AttributesAndAttributeDefinitions)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    // In the block: a constant definition shows, a variable one does not.
    const Groups blockEntities = Join({Text("ATTDEF", 0, 0, h, "fixed", {{2, "F"}, {3, "?"}, {70, "2"}}),
                                       Text("ATTDEF", 0, 1, h, "asked", {{2, "A"}, {3, "?"}, {70, "0"}})});
    const Groups reference = Join({{{0, "INSERT"},
                                    {8, "0"},
                                    {66, "1"},
                                    {2, "B"},
                                    {10, "5"},
                                    {20, "5"},
                                    {41, "2"},
                                    {42, "2"},
                                    {50, "90"}},
                                   Text("ATTRIB", 7, 7, h, "shown", {{2, "A"}, {70, "0"}, {62, "1"}}),
                                   Text("ATTRIB", 7, 8, h, "hidden", {{2, "H"}, {70, "1"}}),
                                   {{0, "SEQEND"}, {8, "0"}}});
    // Model-space definitions are prompts: nothing.
    const Groups loose = Text("ATTDEF", 1, 1, h, "prompt", {{2, "P"}, {3, "?"}, {70, "0"}});
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {{"B", 0, 0, blockEntities}}, Join({reference, loose})));
    const std::vector<CQVShape*> shapes = FileOrder(*doc);
    ASSERT_EQ(shapes.size(), 1u);
    const std::vector<CQVText*> texts = Texts(Members(shapes[0]));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->styledText.GetBytes(), "fixed");
    EXPECT_EQ(texts[1]->styledText.GetBytes(), "shown");
    // The attribute stands where the file puts it: the reference's transform is not applied.
    const LongPoint at = t->translator.MapPoint(7, 7, false);
    EXPECT_EQ(Handle(*texts[1], 3).x, at.x - kTextMarginFixed);
    EXPECT_EQ(texts[1]->rotation, 0);
    // The definition inside the block turns with the reference.
    EXPECT_EQ(texts[0]->rotation, 90 * kFixedOne);
    // An attribute takes the entity's pen.
    EXPECT_EQ(texts[1]->GetPenModel()->value, 0x0000FF);
}

TEST(DxfImportTextTest, CaretNotationGivesTheCharactersItNames)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    // A multi-line text's chunks may part a pair: the whole text is decoded.
    const Groups mtext = {{0, "MTEXT"}, {8, "0"},          {10, "0"}, {20, "5"},
                          {40, Num(h)}, {3, "chunk one^"}, {1, "Jnext"}};
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {},
                                     Join({Text("TEXT", 0, 0, h, "one^Jtwo^Ithree^^four^ five^Kx"), mtext})));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->styledText.GetBytes(), "one\ntwo\tthree^four^five^Kx");
    EXPECT_EQ(texts[1]->styledText.GetBytes(), "chunk one\nnext");
}

// Lines of imported texts wrap at the text's width between words, never inside one: the frame
// holds the widest word. A "\\~" joins its words. A typed frame narrower than a word breaks it
// between characters.
TEST(DxfImportTextTest, ImportedLinesBreakBetweenWordsTypedOnesInsideThem)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double h = 10.0 / 72;
    struct Row {
        double width; // inches
        std::string contents, bytes;
        std::vector<std::string> lines; // none to check where empty
    };
    const std::vector<Row> rows = {
        {0.001, "abc", "abc", {"abc"}},
        {0.05, "LAYER BYLAYER", "LAYER BYLAYER", {"LAYER", "BYLAYER"}},
        {0.05, "abcabc abcabcabc", "abcabc abcabcabc", {"abcabc", "abcabcabc"}},
        {1, "one two      three", "one two      three", {"one two", "three"}},
        {0.05, "BYLAYER\\~LAYER", "BYLAYER\xA0LAYER", {"BYLAYER\xA0LAYER"}},
        {0.4, "LongestLineEver1 and some more words", "LongestLineEver1 and some more words", {}},
    };
    Groups entities;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        entities = Join({entities, {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, Num(2.0 * double(i))}, {40, Num(h)},
                                    {41, Num(rows[i].width)}, {1, rows[i].contents}}});
    }
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {}, entities));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    ASSERT_EQ(texts.size(), rows.size());
    auto width = [](const CQVText& text) { return (Handle(text, 1).x - Handle(text, 0).x) / 65536.0; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const CQVText& text = *texts[i];
        SCOPED_TRACE(row.contents);
        EXPECT_EQ(text.kind, CQVText::kFrame);
        EXPECT_EQ(text.styledText.GetBytes(), row.bytes);
        const std::vector<std::string> lines = TextLines(text);
        EXPECT_TRUE(LinesKeepWordsWhole(lines, row.bytes)) << ::testing::PrintToString(lines);
        if (!row.lines.empty()) {
            EXPECT_EQ(lines, row.lines);
        }
        EXPECT_GE(width(text), row.width * 72 + 6 - 1e-4);
    }
    // Where every word fits, the frame is the text's width and the margins.
    EXPECT_NEAR(width(*texts[3]), 72 + 6, 1e-4);

    // A frame typed 20 points wide shows its words a few characters a line, every character.
    CQVText typed(CQVText::kFrame);
    typed.styledText.Copy(texts[2]->styledText);
    typed.SetTextParams(texts[2]->textParams);
    const LongPoint corners[4] = {{0, 0}, {26 * kFixedOne, 0}, {26 * kFixedOne, 90 * kFixedOne}, {0, 90 * kFixedOne}};
    for (int i = 0; i < 4; ++i)
        typed.SetShapeHandle(i, corners[i]);
    const std::vector<std::string> pieces = TextLines(typed);
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
    }
    EXPECT_EQ(joined, "abcabcabcabcabc");
}

// Japanese text has no spaces: its lines break between its characters at the text's width, the
// frame no wider than that.
TEST(DxfImportTextTest, JapaneseLinesBreakBetweenCharactersAtTheWidth)
{
    SetEdition(Edition::Japanese);
    CImportUser user;
    auto doc = NewImportDocument(user);
    std::string contents;
    for (int i = 0; i < 30; ++i)
        contents += "\\U+3042";
    auto t = Translate(*doc, Drawing({{"0"}}, {}, {},
                                     {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, Num(10.0 / 72)},
                                      {41, "1"}, {1, contents}}));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    SetEdition(Edition::English);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Handle(*texts[0], 1).x - Handle(*texts[0], 0).x, 78 * kFixedOne);
    EXPECT_GT(TextLines(*texts[0]).size(), 2u);
}

namespace dxfImportTextTest {

// A drawing of those entities imported into a new document, and its texts in file order.
struct Imported {
    CImportUser user;
    std::unique_ptr<CZandrelDoc> doc = NewImportDocument(user);
    std::unique_ptr<Translated> translated;
    std::vector<CQVText*> texts;
};
std::unique_ptr<Imported> ImportTexts(const Groups& entities)
{
    auto imported = std::make_unique<Imported>();
    imported->translated = Translate(*imported->doc, Drawing({{"0"}}, {}, {}, entities));
    imported->texts = Texts(FileOrder(*imported->doc));
    return imported;
}

// The pixels a text's drawing inks in an image, drawn at scale pixels a point.
int InkedPixels(CQVText& text, double scale)
{
    CDC dc;
    if (!dc.CreateImage(400, 400))
        return -1;
    dc.FillSolidRect({0, 0, 400, 400}, RGB(255, 255, 255));
    const LongPoint corner = Handle(text, 0);
    CFactorMapper mapper(scale, {corner.x - DoubleToFixed(40 / scale), corner.y - DoubleToFixed(40 / scale)});
    CDrawContext context(&dc, &mapper);
    text.Draw(context);
    int inked = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            inked += dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    return inked;
}

} // namespace dxfImportTextTest

// A multi-line text whose width is far narrower than its letters (a real drawing has letters of
// 25 points in frames of 1.4 and 2.9 points) shows every letter and word whole: drawn at two
// scales it inks as much as the same text in a box that fits it.
TEST(DxfImportTextTest, TextsNarrowerThanTheirLettersShowThemWhole)
{
    using namespace dxfImportTextTest;
    struct Row {
        double width; // inches
        const char* contents;
    };
    const Row rows[] = {{0.02, "x"}, {0.04, "p"}, {0.04, "Word"}, {0.02, "x y"}};
    Groups entities;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        entities = Join({entities, {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, Num(2.0 * double(i))},
                                    {40, Num(18.0 / 72)}, {41, Num(rows[i].width)}, {1, rows[i].contents}}});
    const auto imported = ImportTexts(entities);
    const std::vector<CQVText*>& texts = imported->texts;
    ASSERT_EQ(texts.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].contents);
        CQVText& text = *texts[i];
        EXPECT_EQ(text.kind, CQVText::kFrame);
        EXPECT_TRUE(LinesKeepWordsWhole(TextLines(text), rows[i].contents))
            << ::testing::PrintToString(TextLines(text));
        CQVText fitted(CQVText::kAnchor);
        fitted.styledText.Copy(text.styledText);
        fitted.SetTextParams(text.textParams);
        fitted.SetShapeHandle(0, Handle(text, 0));
        fitted.FitBox();
        for (const double scale : {1.0, 3.0}) {
            SCOPED_TRACE(scale);
            const int whole = InkedPixels(fitted, scale);
            EXPECT_GT(whole, 20 * scale * scale);
            EXPECT_GE(InkedPixels(text, scale), whole * 0.97);
        }
    }
}

// Imported texts put their letters on their points, as the file and every reader place them: a
// left-aligned line starts there, a right-aligned one ends there, a centred one has its middle
// there, the frame one margin outside the letters. Across the line the first baseline (a single-
// line text), the capitals' top of the first line or the last baseline (a multi-line text
// attached at its top or bottom) stands on the point.
TEST(DxfImportTextTest, LettersStandOnTheirInsertionPoints)
{
    using namespace dxfImportTextTest;
    const double h = 10.0 / 72; // capitals of 10 points
    const Groups wrapped = {{40, Num(h)}, {41, "1"}, {1, "Words of a paragraph wrapped at one inch"}};
    struct Row {
        const char* name;
        Groups groups;
        double x, y;    // the point the letters stand on
        double along;   // where on its line: its start 0, its middle 0.5, its end 1
        bool lastLine;  // the last line measured, else the first
        double above;   // points the point stands above that line's baseline
    };
    const Row rows[] = {
        {"TEXT left", Text("TEXT", 1, 1, h, "Left"), 1, 1, 0, false, 0},
        {"TEXT right", Text("TEXT", 0, 0, h, "Right", {{72, "2"}, {11, "3"}, {21, "1"}}), 3, 1, 1, false, 0},
        {"TEXT centre", Text("TEXT", 0, 0, h, "Centre", {{72, "1"}, {11, "5"}, {21, "1"}}), 5, 1, 0.5, false, 0},
        {"TEXT left turned", Text("TEXT", 7, 1, h, "Turned", {{50, "30"}}), 7, 1, 0, false, 0},
        {"TEXT right turned", Text("TEXT", 0, 0, h, "Turned", {{72, "2"}, {11, "9"}, {21, "1"}, {50, "30"}}), 9, 1,
         1, false, 0},
        {"MTEXT top left", Join({{{0, "MTEXT"}, {8, "0"}, {10, "1"}, {20, "3"}, {71, "1"}}, wrapped}), 1, 3, 0, false,
         10},
        {"MTEXT top right", Join({{{0, "MTEXT"}, {8, "0"}, {10, "4"}, {20, "3"}, {71, "3"}}, wrapped}), 4, 3, 1, false,
         10},
        {"MTEXT bottom left", Join({{{0, "MTEXT"}, {8, "0"}, {10, "5"}, {20, "3"}, {71, "7"}}, wrapped}), 5, 3, 0, true,
         0},
        {"MTEXT bottom right unwrapped",
         {{0, "MTEXT"}, {8, "0"}, {10, "9"}, {20, "3"}, {71, "9"}, {40, Num(h)}, {1, "Two\\Plines"}}, 9, 3, 1, true, 0},
    };
    Groups entities;
    for (const Row& row : rows)
        entities = Join({entities, row.groups});
    const auto imported = ImportTexts(entities);
    const std::vector<CQVText*>& texts = imported->texts;
    ASSERT_EQ(texts.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const CQVText& text = *texts[i];
        const std::vector<LongPoint> origins = text.LineOrigins();
        ASSERT_FALSE(origins.empty());
        const std::size_t line = row.lastLine ? origins.size() - 1 : 0;
        const double radians = text.rotation / 65536.0 * 3.141592653589793 / 180;
        const DoublePoint along{std::cos(radians), -std::sin(radians)}, down{std::sin(radians), std::cos(radians)};
        const LongPoint point = imported->translated->translator.MapPoint(row.x, row.y, false);
        const double dx = (point.x - origins[line].x) / 65536.0, dy = (point.y - origins[line].y) / 65536.0;
        const double lineWidth = text.GetLayout().Lines()[line].alignWidth;
        EXPECT_NEAR(dx * along.x + dy * along.y, row.along * lineWidth, 0.02 * 10);
        EXPECT_NEAR(-(dx * down.x + dy * down.y), row.above, 0.02 * 10);
        // The frame one margin outside the letters at the side they stand on.
        if (row.along != 0.5) {
            LongPoint box[4];
            text.GetPlacedBox(box);
            const LongPoint edge = row.along == 0 ? box[0] : box[1];
            const double ex = (edge.x - point.x) / 65536.0, ey = (edge.y - point.y) / 65536.0;
            EXPECT_NEAR(ex * along.x + ey * along.y, row.along == 0 ? -kTextMarginPoints : kTextMarginPoints, 0.01);
        }
    }
}

// An infinite height (a finite one in a block inserted at a huge scale, or one beyond the
// numbers' range) is the largest a text can have: its columns count lines by a finite height,
// each holding the one line a column holds at least.
TEST(DxfImportTextTest, AnInfiniteHeightFillsColumnsWithOneLineEach)
{
    const Groups columns = {{0, "MTEXT"}, {8, "0"},  {10, "0"}, {20, "0"},  {40, "1e308"}, {46, "1"},
                            {1, "A\\PB\\PC"}, {101, "Embedded Object"}, {71, "1"}, {72, "3"}, {44, "1"}, {45, "0.1"}};
    const Groups scaled = {{0, "MTEXT"}, {8, "0"},  {10, "0"}, {20, "0"},  {40, "1"}, {46, "1"},
                           {1, "A\\PB\\PC"}, {101, "Embedded Object"}, {71, "1"}, {72, "3"}, {44, "1"}, {45, "0.1"}};
    struct Row {
        const char* name;
        std::vector<BlockRow> blocks;
        Groups entities;
    };
    const Row rows[] = {
        {"beyond the range", {}, columns},
        {"in a block at a huge scale", {{"B", 0, 0, scaled}}, Insert("B", 0, 0, "0", {{41, "1e308"}, {42, "1e308"}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CImportUser user;
        auto doc = NewImportDocument(user);
        auto t = Translate(*doc, Drawing({{"0"}}, {}, row.blocks, row.entities));
        std::vector<std::string> shown;
        for (CQVShape* shape : FileOrder(*doc)) {
            std::vector<CQVShape*> members = Members(shape);
            if (members.empty())
                members.push_back(shape);
            for (const CQVText* text : Texts(members))
                shown.push_back(text->styledText.GetBytes());
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"A", "B", "C"}));
    }
}

// Typed texts aligned left, centred and right, upright and turned, written to DXF and opened
// again: each line starts and ends where it did, on the baseline it stood on.
TEST(DxfImportTextTest, TypedTextsOpenedAgainStandWhereTheyStood)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const LOGFONTA font = TypingFont();
    std::vector<const CQVText*> typed;
    for (const int degrees : {0, 30})
        for (const BYTE align : {BYTE(0), BYTE(1), BYTE(2)}) {
            auto* text = new CQVText(CQVText::kAnchor);
            text->textParams.font = font;
            text->textParams.hAlign = align;
            for (const char c : std::string("Typed words\nstand"))
                text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
            text->rotation = degrees * kFixedOne;
            text->SetShapeHandle(0, P(40 + 160 * align, 40 + 100 * (degrees / 30)));
            text->FitBox();
            doc->GetLayer(0).InsertShape(0, text);
            typed.push_back(text);
        }
    // Each line's two ends as the view draws it.
    struct Ends {
        DoublePoint start, end;
    };
    auto ends = [](const CQVText& text) {
        std::vector<Ends> out;
        const std::vector<LongPoint> origins = text.LineOrigins();
        const double radians = text.rotation / 65536.0 * 3.141592653589793 / 180;
        for (std::size_t i = 0; i < origins.size(); ++i) {
            const double width = text.GetLayout().Lines()[i].alignWidth;
            const DoublePoint start{origins[i].x / 65536.0, origins[i].y / 65536.0};
            out.push_back({start, {start.x + width * std::cos(radians), start.y - width * std::sin(radians)}});
        }
        return out;
    };

    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "typed.dxf").string()));
    LongRect extents;
    doc->GetExtents(extents, true);
    const double units = doc->GetUnitsPerInch();
    auto again = NewImportDocument(user);
    auto t = Translate(*again, FileText(dir / "typed.dxf"));
    // A point of the first drawing where the second one has it: through the file's coordinates.
    auto moved = [&](const DoublePoint& p) {
        const LongPoint at = t->translator.MapPoint((p.x - extents.left / 65536.0) / units,
                                                    (extents.bottom / 65536.0 - p.y) / units, false);
        return DoublePoint{at.x / 65536.0, at.y / 65536.0};
    };
    std::vector<Ends> opened;
    for (const CQVText* text : Texts(FileOrder(*again)))
        for (const Ends& e : ends(*text))
            opened.push_back(e);
    ASSERT_EQ(opened.size(), 2 * typed.size());
    for (const CQVText* text : typed)
        for (const Ends& line : ends(*text)) {
            const DoublePoint start = moved(line.start), end = moved(line.end);
            double nearest = 1e9;
            for (const Ends& e : opened)
                nearest = std::min(nearest, std::max(std::hypot(e.start.x - start.x, e.start.y - start.y),
                                                     std::hypot(e.end.x - end.x, e.end.y - end.y)));
            EXPECT_LT(nearest, 0.02 * 12) << "line at " << line.start.x << ", " << line.start.y;
        }
}

namespace {

// The pitch of an imported multi-line text's lines in the file's text heights, one baseline to
// the next: six lines 0.12 in high at 12 units a foot and 1 : 1, in the style given.
double ImportedLinePitch(const StyleRow& style)
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const double height = 0.12;
    const Groups mtext = {{0, "MTEXT"}, {8, "0"},       {10, "1"},       {20, "5"},
                          {40, Num(height)}, {41, "4"}, {71, "1"},       {7, style.name},
                          {44, "1"},    {1, "Line one\\PLine two\\PLine three\\PLine four\\PLine five\\PLine six"}};
    auto t = Translate(*doc, Drawing({{"0"}}, {style}, {}, mtext));
    const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
    if (texts.size() != 1)
        return 0;
    const std::vector<LongPoint> origins = texts[0]->LineOrigins();
    if (origins.size() != 6)
        return 0;
    return (origins.back().y - origins.front().y) / 65536.0 / 5 / (height * 72);
}

// Font configurations of the fonts a desktop commonly has (scripts/deps installs them): the
// tests' DejaVu and Liberation alone, and beside each Japanese font in turn and all of them.
struct FontSet {
    const char* name;
    std::vector<std::string> dirs;
    const char* family; // the family the configuration adds, "" for none
};

const std::vector<FontSet>& FontSets()
{
    static const std::string droid = "/usr/share/fonts/truetype/droid";
    static const std::string noto = "/usr/share/fonts/opentype/noto";
    static const std::string ipaGothic = "/usr/share/fonts/opentype/ipafont-gothic";
    static const std::string ipaMincho = "/usr/share/fonts/opentype/ipafont-mincho";
    static const std::vector<FontSet> sets = {
        {"plain", {}, ""},
        {"droid", {droid}, "Droid Sans Fallback"},
        {"noto", {noto}, "Noto Sans CJK JP"},
        {"ipa", {ipaGothic, ipaMincho}, "IPAPGothic"},
        {"all", {droid, noto, ipaGothic, ipaMincho}, "IPAPGothic"},
    };
    return sets;
}

std::string FontConfiguration(const FontSet& set, const std::filesystem::path& cache)
{
    std::string conf = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                       "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                       "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n";
    for (const std::string& dir : set.dirs)
        conf += "  <dir>" + dir + "</dir>\n";
    conf += "  <cachedir>" + cache.string() + "</cachedir>\n</fontconfig>\n";
    return conf;
}

constexpr const char* kFontSetRun = "ZANDREL_FONT_SET_RUN";

// Windows faces and their stand-ins in the English and the Japanese edition.
struct StandIn {
    const char* face;
    BYTE pitchAndFamily;
    const char* english;
    const char* japanese;
};
const StandIn kStandIns[] = {
    {"MS PGothic", VARIABLE_PITCH | FF_SWISS, "DejaVu Sans", "IPAPGothic"},
    {"MS Gothic", FIXED_PITCH | FF_MODERN, "DejaVu Sans", "IPAGothic"},
    {"MS PMincho", VARIABLE_PITCH | FF_ROMAN, "DejaVu Serif", "IPAPMincho"},
    {"MS Mincho", FIXED_PITCH | FF_ROMAN, "DejaVu Serif", "IPAMincho"},
    {"Arial", VARIABLE_PITCH | FF_SWISS, "Liberation Sans", "Liberation Sans"},
    {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif", "Liberation Serif"},
    {"Tahoma", VARIABLE_PITCH | FF_SWISS, "DejaVu Sans", "DejaVu Sans"},
};

// An installed face named by its Japanese name, as a file holds it (code page 932) and as the
// font dialog does (UTF-8): drawn with that face where the machine has it.
const char* const kIpaPGothicJapanese = "IPA P\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
const char* const kJapaneseNames[] = {"IPA P\x83\x53\x83\x56\x83\x62\x83\x4E", kIpaPGothicJapanese};

} // namespace

// The English edition sets the texts of a file outside the Japanese code page as Latin text: a
// Japanese face's line height would change with the machine's fonts. A file in code page 932,
// a text with Japanese characters and every text of the Japanese edition keep the Japanese set,
// as long as it holds the text's characters; other texts take a set that does.
TEST(DxfImportTextTest, ImportedTextsAreLatinUnlessJapanese)
{
    struct Row {
        const char* name;
        Edition edition;
        const char* codePage;
        const char* text;
        BYTE charSet;
        bool utf8 = false;
    };
    const Row rows[] = {
        {"Western file", Edition::English, "ANSI_1252", "Plain", ANSI_CHARSET},
        {"no code page", Edition::English, "", "Plain", ANSI_CHARSET},
        {"Japanese file", Edition::English, "ANSI_932", "Plain", SHIFTJIS_CHARSET},
        // A file of R2007 on holds its texts in UTF-8.
        {"Japanese characters", Edition::English, "ANSI_1252", "\xE5\xAF\xB8\xE6\xB3\x95", SHIFTJIS_CHARSET,
         true},
        {"Japanese character as a code", Edition::English, "ANSI_1252", "A\\U+3042", SHIFTJIS_CHARSET},
        {"Japanese edition", Edition::Japanese, "ANSI_1252", "Plain", SHIFTJIS_CHARSET},
        // Letters Shift JIS lacks take the Latin set in the Japanese edition too, Cyrillic its own.
        {"Latin letters in the Japanese edition", Edition::Japanese, "ANSI_1252", "Caf\xE9", ANSI_CHARSET},
        {"Cyrillic letters", Edition::English, "ANSI_1251", "\xC4\xE0", RUSSIAN_CHARSET},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetEdition(row.edition);
        CImportUser user;
        auto doc = NewImportDocument(user);
        Groups header = {{0, "SECTION"}, {2, "HEADER"}};
        if (row.utf8)
            header.insert(header.end(), {{9, "$ACADVER"}, {1, "AC1021"}});
        if (*row.codePage != '\0')
            header.insert(header.end(), {{9, "$DWGCODEPAGE"}, {3, row.codePage}});
        header.push_back({0, "ENDSEC"});
        const std::string file = DxfFrom(header) + Drawing({{"0"}}, {}, {},
                                                           {{0, "TEXT"},
                                                            {8, "0"},
                                                            {10, "1"},
                                                            {20, "1"},
                                                            {40, "0.2"},
                                                            {1, row.text},
                                                            {0, "MTEXT"},
                                                            {8, "0"},
                                                            {10, "1"},
                                                            {20, "3"},
                                                            {40, "0.2"},
                                                            {1, row.text}});
        auto t = Translate(*doc, file);
        const std::vector<CQVText*> texts = Texts(FileOrder(*doc));
        ASSERT_EQ(texts.size(), 2u);
        for (const CQVText* text : texts) {
            EXPECT_EQ(text->textParams.font.lfCharSet, row.charSet);
            CStyledTextStyle style{};
            text->styledText.GetStyleAt(0, style);
            EXPECT_EQ(style.font.lfCharSet, row.charSet);
        }
    }
    SetEdition(Edition::English);
}

namespace {

// The pitch of a typed text's lines in the default face (MS PGothic), one baseline to the next,
// in its em heights (96ths of an inch, the point being 72nds).
double DefaultFacePitch()
{
    CImportUser user;
    auto doc = NewImportDocument(user);
    const LOGFONTA font = TextParams().font;
    auto* text = new CQVText(CQVText::kAnchor);
    text->textParams.font = font;
    for (const char c : std::string("Line one\nLine two\nLine three"))
        text->styledText.AppendChar(BYTE(c), {RGB(0, 0, 0), font});
    text->SetShapeHandle(0, P(40, 40));
    text->FitBox();
    doc->GetLayer(0).InsertShape(0, text);
    const std::vector<LongPoint> origins = text->LineOrigins();
    if (origins.size() != 3)
        return 0;
    return (origins.back().y - origins.front().y) / 65536.0 / 2 / (std::abs(double(font.lfHeight)) * 72 / 96);
}

// What one run under a font configuration and a locale prints, read back.
struct FontSetRun {
    std::string locale;                                          // as setlocale took it
    bool installed = false;                                      // the configuration's own family
    std::map<std::pair<int, std::string>, double> pitches;       // (edition, style) -> line pitch
    std::map<std::pair<int, std::size_t>, long> cells;           // (edition, face) -> cell height
    std::map<std::pair<int, std::size_t>, std::string> families; // (edition, face) -> stand-in
    std::map<std::pair<int, std::size_t>, std::string> named;    // (edition, Japanese name) -> family
};

FontSetRun ReadFontSetRun(const std::string& out)
{
    FontSetRun run;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        char name[128] = {};
        double pitch = 0;
        int edition = 0, installed = 0;
        std::size_t index = 0;
        long cell = 0;
        if (std::sscanf(line.c_str(), "locale %127[^\n]", name) == 1)
            run.locale = name;
        else if (std::sscanf(line.c_str(), "installed %d", &installed) == 1)
            run.installed = installed == 1;
        else if (std::sscanf(line.c_str(), "pitch %d %127s %lf", &edition, name, &pitch) == 3)
            run.pitches[{edition, name}] = pitch;
        else if (std::sscanf(line.c_str(), "face %d %zu %ld %127[^\n]", &edition, &index, &cell, name) == 4 &&
                 index < std::size(kStandIns)) {
            run.cells[{edition, index}] = cell;
            run.families[{edition, index}] = name;
        } else if (std::sscanf(line.c_str(), "named %d %zu %127[^\n]", &edition, &index, name) == 3)
            run.named[{edition, index}] = name;
    }
    return run;
}

} // namespace

// The texts of a drawing set the same whatever other fonts the machine has and whatever the
// locale: run in a process of its own under each font configuration, in the C locale and in the
// Japanese one (fontconfig then names the fonts in Japanese first), the lines of an imported text
// of the Standard style (the shape font "txt") and of a face the machine lacks stand the same in
// each, in the English edition within 5 % of the 5/3 text heights the file counts at single
// spacing and not above, as with the tests' fonts; each Windows face, the default MS PGothic among
// them, stands in with the same family and cell in each, in both editions (the Japanese one's
// where its IPA faces are there); and each edition's imported and default-face lines stand under
// the Japanese locale as under the C one.
TEST(DxfImportTextTest, ImportedLinesAndWindowsFacesSetTheSameWhateverFontsAreInstalled)
{
    const std::vector<StyleRow> styles = {{"Standard", "txt", "", 0},
                                          {"Body", "OpenSans-Regular.ttf", "Open Sans", 0x22}};
    if (const char* family = std::getenv(kFontSetRun)) {
        // As the program does: the locale from the environment.
        const char* locale = std::setlocale(LC_ALL, "");
        std::printf("locale %s\n", locale != nullptr ? locale : "(none)");
        LOGFONTA added{};
        std::snprintf(added.lfFaceName, LF_FACESIZE, "%s", family);
        std::printf("installed %d\n",
                    *family == '\0' || CFontEngine::Shared().IsFaceInstalled(added) ? 1 : 0);
        for (const Edition edition : {Edition::English, Edition::Japanese}) {
            SetEdition(edition);
            for (const StyleRow& style : styles)
                std::printf("pitch %d %s %.4f\n", int(edition), style.name.c_str(), ImportedLinePitch(style));
            std::printf("pitch %d default %.4f\n", int(edition), DefaultFacePitch());
            for (std::size_t i = 0; i < std::size(kStandIns); ++i) {
                LOGFONTA face = TextParams().font; // MS PGothic, the default text face
                std::snprintf(face.lfFaceName, LF_FACESIZE, "%s", kStandIns[i].face);
                face.lfPitchAndFamily = kStandIns[i].pitchAndFamily;
                const TEXTMETRICA metrics = CFontEngine::Shared().GetTextMetrics(face);
                std::printf("face %d %zu %ld %s\n", int(edition), i, long(metrics.tmHeight),
                            CFontEngine::Shared().ResolveFamily(face).c_str());
            }
            for (std::size_t i = 0; i < std::size(kJapaneseNames); ++i) {
                LOGFONTA face = TextParams().font;
                std::snprintf(face.lfFaceName, LF_FACESIZE, "%s", kJapaneseNames[i]);
                std::printf("named %d %zu %s\n", int(edition), i, CFontEngine::Shared().ResolveFamily(face).c_str());
            }
        }
        SetEdition(Edition::English);
        std::setlocale(LC_ALL, "C");
        return;
    }
    testsupport::TempDir dir;
    std::map<std::string, double> pitches;             // English style -> pitch with the first set
    std::map<std::pair<int, std::size_t>, long> cells; // (edition, face) -> cell with the first set
    for (const FontSet& set : FontSets()) {
        SCOPED_TRACE(set.name);
        for (const std::string& fonts : set.dirs)
            ASSERT_TRUE(std::filesystem::is_directory(fonts)) << fonts << " is missing: run scripts/deps";
        const std::filesystem::path conf = dir / (std::string(set.name) + ".conf");
        std::ofstream(conf) << FontConfiguration(set, dir / "cache");
        FontSetRun underC;
        for (const std::string locale : {"C", "ja_JP.UTF-8"}) {
            SCOPED_TRACE(locale);
            const ShellRun shell = RunShell(
                "env -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_STATUS_FILE -u GTEST_OUTPUT "
                "-u FC_LANG -u LC_CTYPE -u LC_MESSAGES LC_ALL=" +
                locale + " LANG=" + locale + " FONTCONFIG_FILE=" + conf.string() + " " + kFontSetRun + "='" +
                set.family + "' /proc/" + std::to_string(::getpid()) +
                "/exe --gtest_filter=" + ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
            ASSERT_EQ(shell.status, 0) << shell.out;
            const FontSetRun run = ReadFontSetRun(shell.out);
            // A locale the machine lacks would prove nothing: scripts/deps makes it.
            ASSERT_EQ(run.locale, locale) << "the " << locale << " locale is missing: run scripts/deps";
            EXPECT_TRUE(run.installed) << "the configuration lacks " << set.family;
            ASSERT_EQ(run.pitches.size(), 2 * (styles.size() + 1)) << shell.out;
            ASSERT_EQ(run.families.size(), 2 * std::size(kStandIns)) << shell.out;
            for (const StyleRow& style : styles) {
                SCOPED_TRACE(style.name);
                const double pitch = run.pitches.at({int(Edition::English), style.name});
                EXPECT_NEAR(pitch, 5.0 / 3, 5.0 / 3 * 0.05);
                EXPECT_LE(pitch, 5.0 / 3);
                const auto first = pitches.emplace(style.name, pitch).first;
                EXPECT_NEAR(pitch, first->second, first->second * 0.02) << "against " << FontSets().front().name;
            }
            for (const auto& [key, family] : run.families) {
                const StandIn& standIn = kStandIns[key.second];
                const bool inEnglish = key.first == int(Edition::English);
                SCOPED_TRACE(std::string(inEnglish ? "English " : "Japanese ") + standIn.face);
                // The Japanese edition's stand-ins where the configuration has them, whatever
                // else is there.
                if (!inEnglish && std::string(set.family) != "IPAPGothic")
                    continue;
                EXPECT_EQ(family, inEnglish ? standIn.english : standIn.japanese);
                EXPECT_EQ(run.cells.at(key), cells.emplace(key, run.cells.at(key)).first->second);
            }
            // A face named in Japanese is the face where the machine has it, else MS PGothic's stand-in.
            ASSERT_EQ(run.named.size(), 2 * std::size(kJapaneseNames)) << shell.out;
            for (const auto& [key, family] : run.named)
                EXPECT_EQ(family, std::string(set.family) == "IPAPGothic" ? std::string(kIpaPGothicJapanese)
                                                                        : run.families.at({key.first, 0}))
                    << key.first << " " << key.second;
            if (locale == "C") {
                underC = run;
                continue;
            }
            // Both editions set their texts as under the C locale, with whatever fonts are there.
            EXPECT_EQ(run.families, underC.families);
            EXPECT_EQ(run.cells, underC.cells);
            for (const auto& [key, pitch] : run.pitches)
                EXPECT_NEAR(pitch, underC.pitches.at(key), underC.pitches.at(key) * 0.02)
                    << (key.first == int(Edition::English) ? "English " : "Japanese ") << key.second;
        }
    }
    // The tests' own fonts give the same lines.
    for (const StyleRow& style : styles)
        EXPECT_NEAR(ImportedLinePitch(style), pitches[style.name], 1e-3) << style.name;
}
