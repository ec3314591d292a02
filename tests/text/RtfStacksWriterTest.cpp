/*
 * Checks the attribute stack, the font and colour tables, and the writer that turns runs, rows and
 * sections into RTF bytes. The stack and table tests call a recording processor directly, without
 * parsing. The writer tests pass in an output they own and compare its bytes, clearing the string
 * between steps so that each comparison covers one step. A test fills the writer's format, row,
 * cell or section record first, and the next write call turns it into control words.
 */
#include "RtfTestSupport.h"

#include "text/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rtfStacksWriterTest {

using Strings = std::vector<std::string>;

TEST(RtfAttributes, GetLooksThroughTheGroupsAndEndsWithThem)
{
    RecordingProcessor p;
    p.push_group();
    p.set(15, 3);
    p.push_group();
    // The inner group has no value of its own yet, so the search goes on to the group around it.
    EXPECT_EQ(p.get(15), 3);
    p.set(15, 7);
    EXPECT_EQ(p.get(15), 7);
    p.pop_group();
    EXPECT_EQ(p.get(15), 3);
    // An attribute that no open group has set reads as -1.
    EXPECT_EQ(p.get(1), -1);
}

TEST(RtfAttributes, UnsetRenotifiesThePairsAboveIt)
{
    RecordingProcessor p;
    p.push_group();
    p.set(1, 0);
    p.set(14, 2);
    p.set(12, 20);
    // Switched on after the setup, so the three sets above are not recorded.
    p.recordNotify = true;
    EXPECT_TRUE(p.unset(1));
    // Minus marks a pair taken away and plus one put in place. Removing 1 announces 14 and 12
    // again in the order they were set.
    EXPECT_EQ(p.events, (Strings{"-1=0", "+14=2", "+12=20"}));
    // Absent: every pair is put back, each notified again.
    p.events.clear();
    EXPECT_TRUE(p.unset(2));
    EXPECT_EQ(p.events, (Strings{"+14=2", "+12=20"}));
    p.events.clear();
    p.pop_group();
    // Closing a group undoes its pairs newest first.
    EXPECT_EQ(p.events, (Strings{"-12=20", "-14=2"}));
    // With no group open there is nothing to search, and the call reports failure.
    EXPECT_FALSE(p.unset(14));
}

TEST(RtfFonts, AddFindAndTableTexts)
{
    RecordingProcessor p;
    EXPECT_EQ(p.font_table_text(), "");
    EXPECT_EQ(p.add_font("Arial", 0), 0);
    EXPECT_EQ(p.add_font("Times New Roman", 128), 1);
    // A name already present keeps its number and charset.
    EXPECT_EQ(p.add_font("Arial", 128), 0);
    EXPECT_EQ(p.font_charset(0), 0);
    // Names are matched with regard to case.
    EXPECT_EQ(p.find_font("arial"), -1);
    EXPECT_EQ(p.font_table_text(),
              "{\\f0\\fnil\\fcharset0\\cpg1252 Arial;}{\\f1\\fnil\\fcharset128\\cpg1252 Times New Roman;}");
    // This switch changes the layout as well as the names: entries lose their braces.
    p.postscript_names = 1;
    EXPECT_EQ(p.font_table_text(),
              "\\f0\\fnil\\fcharset0\\cpg1252 ArialMT;\\f1\\fnil\\fcharset128\\cpg1252 TimesNewRomanPSMT;");
    // An absent number reads as an empty entry, which stays; a negative one as 0.
    EXPECT_EQ(p.font_entry(9), "");
    EXPECT_EQ(p.font_entry(-4), "Arial");
}

TEST(RtfColors, AddKeepsTheLowBytes)
{
    RecordingProcessor p;
    // 65535 is stored as its low byte, 255, so the search and the second add below both find entry
    // 0.
    EXPECT_EQ(p.add_color(65535, 0, 0), 0);
    EXPECT_EQ(p.find_color(255, 0, 0), 0);
    EXPECT_EQ(p.add_color(255, 0, 0), 0);
    EXPECT_EQ(p.add_color(1, 2, 3), 1);
    EXPECT_EQ(p.color_table_text(), "\\red255\\green0\\blue0;\\red1\\green2\\blue3;");
}

namespace {

struct StringOutput : text_format_rtf::output {
    std::string bytes;
    void write(const void* b, std::size_t n) override { bytes.append(static_cast<const char*>(b), n); }
};

// Throws on the writes whose numbers (from 0) are listed.
struct FailingOutput : text_format_rtf::output {
    std::vector<int> failing;
    int count = 0;
    void write(const void*, std::size_t) override
    {
        // Failed writes are counted too, so the numbers mean attempts. The list can be replaced
        // midway while the count runs on.
        const int n = count++;
        for (int f : failing)
            if (f == n)
                throw std::runtime_error("disk full");
    }
};

// Measures are in twips, 1440 to the inch: 12240 by 15840 is a page of 8.5 by 11 inches, and a
// side margin of 1800 is 1.25 inches.
const char kDefaultSettings[] =
    "\\viewkind1\\viewscale100\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440\\gutter0"
    "\n\\sectd\\sbknone\\pgwsxn12240\\pghsxn15840\\marglsxn1800\\margrsxn1800\\margtsxn1440\\margbsxn1440"
    "\\guttersxn0\\headery720\\footery720";

} // namespace

TEST(RtfWriter, HeaderSettingsRunsAndClosing)
{
    StringOutput out;
    {
        // The inner block matters: the destructor writes the closing, and the output must still
        // exist to receive and show it.
        text_format_rtf::writer w(&out);
        ASSERT_TRUE(w.begin_document());
        EXPECT_EQ(out.bytes,
                  std::string("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl}{\\colortbl}") + kDefaultSettings);
        out.bytes.clear();
        EXPECT_EQ(w.write_text("first", false), w.status_ok);
        w.format().bold = 1;
        w.format().italic = 1;
        w.format().underline = 1;
        w.format().size = 20;
        EXPECT_EQ(w.write_text("second", true), w.status_ok);
        w.format().tab = 1;
        EXPECT_EQ(w.write_text("tabbed", false), w.status_ok);
        // The formatting words come with the first run and again with the new paragraph. The third
        // run continues that paragraph with only the tab added, so it writes just \tab and its
        // text.
        EXPECT_EQ(out.bytes,
                  "\n\\pard\\plain\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\sl0\\charscalex100\\f0\\fs24\\cf0 first"
                  "\n\\par\\pard\\plain\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\sl0\\charscalex100\\f0\\fs20\\cf0"
                  "\\b\\i\\ul second"
                  "\\tab tabbed");
        out.bytes.clear();
    }
    EXPECT_EQ(out.bytes, "\n\\par}");

    StringOutput tables;
    {
        text_format_rtf::writer w(&tables);
        // Fonts, colours and code page have to be given before begin_document, which writes them
        // into the header. Unlike the format record, they survive its reset.
        w.add_font("Arial", 0);
        w.add_color(255, 0, 0);
        w.set_ansi_codepage(932);
        // begin_document resets the records: this is lost.
        w.format().bold = 1;
        ASSERT_TRUE(w.begin_document());
        w.write_text("x", false);
    }
    EXPECT_EQ(tables.bytes,
              std::string("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0\\cpg1252 Arial;}}"
                          "{\\colortbl\\red255\\green0\\blue0;}") +
                  kDefaultSettings +
                  "\n\\pard\\plain\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\sl0\\charscalex100\\f0\\fs24\\cf0 x"
                  "\n\\par}");
}

TEST(RtfWriter, DestroyedAtOnceWritesOnlyTheClosing)
{
    StringOutput out;
    {
        // The closing does not depend on begin_document having run.
        text_format_rtf::writer w(&out);
    }
    EXPECT_EQ(out.bytes, "\n\\par}");
    // Without an output nothing is written and the document cannot begin.
    text_format_rtf::writer none(nullptr);
    EXPECT_FALSE(none.begin_document());
}

TEST(RtfWriter, ShortWritesGiveTheirStatuses)
{
    // begin_document makes three writes, and the failure of any one must turn its result false
    // instead of letting the exception out.
    for (int failing : {0, 1, 2}) {
        FailingOutput out;
        out.failing = {failing};
        text_format_rtf::writer w(&out);
        EXPECT_FALSE(w.begin_document()) << "write " << failing;
    }
    FailingOutput out;
    text_format_rtf::writer w(&out);
    ASSERT_TRUE(w.begin_document());
    // begin_document has used up writes 0 to 2. The six calls below meet 3 to 8, one each, because
    // a call gives up at its first failed write; write 9 then succeeds.
    out.failing = {3, 4, 5, 6, 7, 8};
    EXPECT_EQ(w.write_text("x", false), 6);
    EXPECT_EQ(w.section_break(), 5);
    EXPECT_EQ(w.begin_row(), 8);
    EXPECT_EQ(w.cell_definition(100), 8);
    EXPECT_EQ(w.end_cell(), 8);
    EXPECT_EQ(w.end_row(), 8);
    // The writer stays usable.
    EXPECT_EQ(w.write_text("y", false), w.status_ok);
}

TEST(RtfWriter, RowsCellsAndSections)
{
    StringOutput out;
    text_format_rtf::writer w(&out);
    w.begin_document();
    out.bytes.clear();
    w.row().alignment = 1;
    w.row().left_edge = 10;
    // A call writes what the record holds at that moment, so fields are filled in first: alignment
    // 1 gives \trqc and left edge 10 gives \trleft10.
    w.begin_row();
    w.cell().bottom.present = 1;
    w.cell().bottom.style = 3;
    w.cell().shading = 1;
    w.cell().pattern = 2;
    // Only the bottom border was marked present, so no other side is written. The argument becomes
    // \cellx1440, the cell's right edge.
    w.cell_definition(1440);
    w.end_cell();
    w.end_row();
    w.section().break_kind = 2;
    w.section_break();
    EXPECT_EQ(out.bytes,
              "\n\\trowd\\trgaph115\\trqc\\trleft10\\trrh0\\trpaddb0\\trpaddfb3\\trpaddl0\\trpaddfl3"
              "\\trpaddr0\\trpaddfr3\\trpaddt0\\trpaddft3"
              "\n\\tcelld\\clvertalc\\cltxlrtb\\clbrdrb\\brdrdb\\brdrw5\\brsp0\\brdrcf0"
              "\\clbgvert\\clshdng0\\clcfpat0\\clcbpat0\\cellx1440"
              "\n\\cell "
              "\n\\trgaph115\\row\\pard"
              "\n\\sect\\sectd\\sbkpage\\pgwsxn12240\\pghsxn15840\\marglsxn1800\\margrsxn1800"
              "\\margtsxn1440\\margbsxn1440\\guttersxn0\\headery720\\footery720");
}

TEST(RtfWriter, LongRunsAreWrittenWhole)
{
    StringOutput out;
    text_format_rtf::writer w(&out);
    w.begin_document();
    // The clearing is needed for the size check: the header's margin words contain an m, and the
    // search below must find the first letter of the text.
    out.bytes.clear();
    const std::string text(1 << 20, 'm');
    ASSERT_EQ(w.write_text(text, false), w.status_ok);
    // The position of the first m is the length of the formatting prefix, which has no m in it.
    // Prefix plus 1048576 letters must be the whole output.
    EXPECT_EQ(out.bytes.size(), text.size() + out.bytes.find('m'));
    EXPECT_EQ(out.bytes.substr(out.bytes.size() - text.size()), text);
}

TEST(RtfWriter, TextConversions)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
    // Two lower-case digits per byte with the leading zero kept. The explicit length lets a zero
    // byte through.
    EXPECT_EQ(text_format_rtf::writer::hex_text(bytes, 3), "00ab7f");
    // ASCII passes unchanged. Other characters become their decimal code and a question mark as
    // fallback: 0xE9 is 233 and 0x65E5 is 26085.
    EXPECT_EQ(text_format_rtf::writer::unicode_escape(u"a\u00e9\u65e5"), "a\\u233?\\u26085?");
}

} // namespace rtfStacksWriterTest
