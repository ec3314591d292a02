/*
 * Checks the RTF reader at three levels: the tokens cut from the bytes, the engine's handling of
 * groups and errors, and the effect of single control words. Tokens runs the token source alone,
 * while Events and the direct ParseRtf calls run the whole reader into a recording processor and
 * compare its event strings. Complaints go to a separate recording observer, so output and
 * diagnostics are checked independently. Attributes listed in watched are printed after each text
 * event, with -1 for one that is not set.
 */
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace rtfReaderTest {

using text_format_rtf::impl::token;

namespace {

// Every token of the text: "T:text", "W:name" or "W:name=param", "{" and "}".
std::vector<std::string> Tokens(const std::string& rtf)
{
    std::istringstream input(rtf);
    text_format_rtf::std_source source(input);
    RecordingObserver log;
    text_format_rtf::impl::source tokens(source, log);
    std::vector<std::string> out;
    // A null token marks the end of the input.
    while (token* t = tokens.next_token()) {
        // The parameter is printed only when present, so a bare \b and \b0 give different strings.
        if (t->kind == token::group_open)
            out.push_back("{");
        else if (t->kind == token::group_close)
            out.push_back("}");
        else if (t->kind == token::text_kind)
            out.push_back("T:" + t->text);
        else
            out.push_back("W:" + t->text + (t->has_param ? "=" + std::to_string(t->param) : ""));
    }
    return out;
}

std::vector<std::string> Events(const std::string& rtf, RecordingObserver* logOut = nullptr)
{
    RecordingProcessor p;
    RecordingObserver log;
    ParseRtf(rtf, p, log);
    // Replaces whatever the caller's observer held, so a reused log shows the latest run alone.
    if (logOut)
        *logOut = log;
    return Body(p);
}

using Strings = std::vector<std::string>;

} // namespace

TEST(RtfTokenizer, TurnsBytesIntoTokens)
{
    // Rules the cases pin down: three spaces between words come out as one; a hex escape joins the
    // text around it; a zero byte is dropped, while 0xFF is ordinary text and not the end of
    // input. A lone minus reads as parameter 0, a parameter too large for int is held at its
    // limit, and a backslash at the end of input gives a word with an empty name.
    const struct {
        std::string rtf;
        Strings tokens;
    } cases[] = {
        {"one   two", {"T:one", "T: ", "T:two"}},
        {"caf\\'e9s", {"T:caf\xE9s"}},
        {"a\\'00b", {"T:ab"}},
        {"\\b bold", {"W:b", "T:bold"}},
        {"\\b;x", {"W:b", "T:;", "T:x"}},
        {"\\fs-5 \\b0 \\b-", {"W:fs=-5", "W:b=0", "W:b=0"}},
        {"a\\\nb", {"T:a", "W:par", "T:b"}},
        {"a\tb", {"T:a", "W:tab", "T:b"}},
        {"\\{x\\}\\\\", {"T:{", "T:x", "T:}", "T:\\"}},
        {"\\~\\-\\_", {"W:~", "W:-", "W:_"}},
        {"\\b\\'e9", {"W:b", "T:\xE9"}},
        {"a\xFF"
         "b\xFF",
         {"T:a\xFF"
          "b\xFF"}},
        {"{\\*\\x}", {"{", "W:*", "W:x", "}"}},
        {"\n\nx\ny", {"T:xy"}},
        {"\\fs12x", {"W:fs=12", "T:x"}},
        {"\\fs99999999999 \\fs-99999999999",
         {"W:fs=" + std::to_string(INT_MAX), "W:fs=" + std::to_string(INT_MIN)}},
        {"\\", {"W:"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.rtf), c.tokens) << c.rtf;
}

TEST(RtfTokenizer, BoundsNamesAndTexts)
{
    // A control word keeps 32 characters of its name; a text ends at 256 characters.
    const Strings word = Tokens("\\" + std::string(10000, 'a') + " x");
    // The other 9968 letters are consumed with the word; had they spilled into text, there would
    // be more than two tokens. The assertion also guards the indexing below.
    ASSERT_EQ(word.size(), 2u);
    EXPECT_EQ(word[0], "W:" + std::string(32, 'a'));
    // Nothing is lost at the limit: 300 characters come out as 256 and 44.
    const Strings text = Tokens(std::string(300, 'x'));
    EXPECT_EQ(text, (Strings{"T:" + std::string(256, 'x'), "T:" + std::string(44, 'x')}));
}

TEST(RtfTokenizer, AFourthPushedBackCharacterIsReportedAndTheOldestLost)
{
    std::istringstream input("");
    text_format_rtf::std_source source(input);
    RecordingObserver log;
    text_format_rtf::impl::source tokens(source, log);
    for (int c : {'a', 'b', 'c', 'd'})
        tokens.unget_char(c);
    EXPECT_EQ(log.entries, Strings{"E2:More than 3 ungot chars"});
    // Pushed back characters return last in, first out. With a gone, the read after b reaches the
    // empty input and gives -1.
    EXPECT_EQ(tokens.get_char(), 'd');
    EXPECT_EQ(tokens.get_char(), 'c');
    EXPECT_EQ(tokens.get_char(), 'b');
    EXPECT_EQ(tokens.get_char(), -1);
}

TEST(RtfEngine, ReportsUnknownWordsAndWrongParameters)
{
    RecordingProcessor p;
    // Attribute 12 holds the size that \fs sets.
    p.watched = {12};
    RecordingObserver log;
    ParseRtf("{\\rtf1 \\foo \\fs \\pict1 x}", p, log);
    EXPECT_EQ(log.entries,
              (Strings{"W5:Command not found in hash table : foo", "W3:Command 'fs' should be with param.",
                       "W4:Command 'pict' should be without param."}));
    // Neither word took effect: no size, no picture mode.
    EXPECT_EQ(Body(p), Strings{"text:x 12=-1"});

    const std::string longName(100, 'q');
    Events("\\" + longName, &log);
    // The name is cut before it is looked up and reported, so the message stays short whatever the
    // input.
    EXPECT_EQ(log.entries, Strings{"W5:Command not found in hash table : " + longName.substr(0, 32)});
}

TEST(RtfEngine, AlignmentEventsFrameTheGroupsText)
{
    // The start event waits for text, as the \pard case below shows, and the end event follows the
    // text. Here 19 and 22 stand around abc.
    EXPECT_EQ(Events("{\\qc abc}"), (Strings{"special:19", "text:abc", "special:22"}));
    // A later right alignment changes only the end event.
    EXPECT_EQ(Events("{\\qc abc\\qr}"), (Strings{"special:19", "text:abc", "special:23"}));
    // pard ends the alignment whether or not it began.
    EXPECT_EQ(Events("{\\qj\\pard x}"), (Strings{"special:24", "text:x"}));
    // Text in an inner group sets off the outer group's alignment, and one pair of events comes
    // out although two groups close.
    EXPECT_EQ(Events("{\\qr{x}}"), (Strings{"special:20", "text:x", "special:23"}));
}

TEST(RtfEngine, LongTextArrivesInPieces)
{
    // The tokenizer's limit shows through to the processor, so one text event must not be taken
    // for a whole run.
    EXPECT_EQ(Events("{" + std::string(300, 'z') + "}"),
              (Strings{"text:" + std::string(256, 'z'), "text:" + std::string(44, 'z')}));
}

namespace {
struct BytesSink : text_format_rtf::output {
    std::vector<std::string> writes;
    // Keeps each write as its own string, with the length given, so both the number of writes and
    // any zero bytes show.
    void write(const void* b, std::size_t n) override { writes.emplace_back(static_cast<const char*>(b), n); }
};
} // namespace

TEST(RtfEngine, PicturesGoToTheSinkAndTextFollowsThem)
{
    RecordingProcessor withSink;
    BytesSink sink;
    withSink.sink = &sink;
    RecordingObserver log;
    // An odd last digit is dropped.
    ParseRtf("{{\\pict\\wmetafile8\\picw2\\pich3 0aFf7}after}", withSink, log);
    EXPECT_EQ(Body(withSink), (Strings{"picture:2x3 type 1 MM_ANISOTROPIC", "picture_end", "text:after"}));
    // The digits 0aFf7 pair up as 0a and ff in either letter case, the 7 has no partner, and both
    // bytes arrive in a single write.
    EXPECT_EQ(sink.writes, Strings{"\x0a\xff"});

    // Without a sink the picture is dropped; the text after its group is text again.
    EXPECT_EQ(Events("{{\\pict\\pngblip\\picw1\\pich1 00}x}"), (Strings{"picture:1x1 type 7 ", "text:x"}));
    // A picture group without data leaves picture mode on for the next text, wherever it is.
    EXPECT_EQ(Events("{{\\pict}x}y"), (Strings{"picture:0x0 type 5 ", "text:y"}));
}

TEST(RtfEngine, HostileInputEndsBounded)
{
    RecordingObserver log;
    // The braces balance, so the last group stands at the top level again. It is read only if the
    // skip keeps counting braces; a miscount would swallow it or end the document early.
    const std::string deep = std::string(100000, '{') + "x" + std::string(100000, '}') + "{after}";
    const Strings events = Events(deep, &log);
    EXPECT_EQ(log.entries, Strings{"E1:Groups nested too deeply: the rest of the group is skipped."});
    // The deep group is skipped; what follows it is read.
    EXPECT_EQ(events, Strings{"text:after"});

    RecordingProcessor p;
    p.watched = {12};
    ParseRtf("{\\fs99999999999 a}", p, log);
    EXPECT_EQ(Body(p), Strings{"text:a 12=" + std::to_string(INT_MAX)});

    // Unbalanced closing braces end the document early; unclosed groups end at the input's end.
    EXPECT_EQ(Events("{a}}b"), Strings{"text:a"});
    EXPECT_EQ(Events("{{{a"), Strings{"text:a"});
}

TEST(RtfControlWords, ToggleUnderlineAndStyleWords)
{
    RecordingProcessor p;
    // 1 is bold, 3 underline, 12 size and 14 font. The two toggles read 0 when on and -1 when off,
    // so \b2 turns bold on just as \b does, and \b0 turns it off.
    p.watched = {1, 3, 12, 14};
    RecordingObserver log;
    ParseRtf("{\\stylesheet{\\*\\cs10\\b\\f2\\fs30 Strong;}}"
             "{\\b a\\b0 b\\b2 c}"
             "{\\ul\\fs20\\ulnone d}"
             "{\\cs10 e}",
             p, log);
    // The last group sets nothing itself: \cs10 brings bold, font 2 and size 30 from the style
    // entry.
    EXPECT_EQ(Body(p), (Strings{"style:1/10 Strong;", "text:a 1=0 3=-1 12=-1 14=-1",
                                "text:b 1=-1 3=-1 12=-1 14=-1", "text:c 1=0 3=-1 12=-1 14=-1",
                                "text:d 1=-1 3=-1 12=20 14=-1", "text:e 1=0 3=-1 12=30 14=2"}));
}

TEST(RtfControlWords, StyleEntryWithNestedGroupIsOfferedTwiceFirstKept)
{
    RecordingProcessor p;
    p.watched = {1};
    RecordingObserver log;
    ParseRtf("{\\stylesheet{\\s1{\\*\\snext0 x}\\b Head;}}{\\s1 t}", p, log);
    // The first offer comes with an empty name, before \b has been read. As that one is kept, \s1
    // leaves the text without bold.
    EXPECT_EQ(Body(p), (Strings{"style:0/1 ", "style:0/1 Head;", "text:t 1=-1"}));
}

TEST(RtfControlWords, FontTables)
{
    RecordingProcessor p;
    RecordingObserver log;
    // The two tables use the two layouts: entries directly in the table, whose PostScript names
    // are translated (ArialMT becomes Arial), and entries in groups of their own, whose names stay
    // as written. The second table adds to the first.
    ParseRtf("{\\fonttbl\\f0\\fswiss\\fcharset0 ArialMT;\\f1\\froman\\fcharset128 TimesNewRomanPSMT;}"
             "{\\fonttbl{\\f2\\fnil\\fcharset0 ArialMT;}{\\f3 Times New Roman;}}",
             p, log);
    EXPECT_EQ(p.font_entry(0), "Arial");
    EXPECT_EQ(p.font_entry(1), "Times New Roman");
    EXPECT_EQ(p.font_charset(1), 128);
    EXPECT_EQ(p.font_entry(2), "ArialMT");
    EXPECT_EQ(p.font_entry(3), "Times New Roman");
    // Font names must not leak out as document text.
    EXPECT_TRUE(Body(p).empty());
}

TEST(RtfControlWords, ColourTableComponentsComeDownToBytes)
{
    RecordingProcessor p;
    RecordingObserver log;
    // Components above 255 are divided by 256, so 65535 becomes 255 and 256 becomes 1, while 7
    // stays. The first semicolon closes an entry without components, which counts as black, and
    // the nested group does not disturb the entry around it.
    ParseRtf("{\\colortbl;\\red65535\\green256\\blue7;{\\x}\\red1;}", p, log);
    const auto& colors = p.color_list();
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].red + colors[0].green + colors[0].blue, 0);
    EXPECT_EQ(colors[1].red, 255);
    EXPECT_EQ(colors[1].green, 1);
    EXPECT_EQ(colors[1].blue, 7);
    EXPECT_EQ(colors[2].red, 1);
}

TEST(RtfControlWords, FieldsInfoHeadersAndOtherDestinations)
{
    EXPECT_EQ(Events("{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt click}}"),
              (Strings{"link:FIXME: URL", "text:click"}));
    // Header text and the text of an unknown starred destination come through as ordinary text;
    // the generator's is dropped.
    EXPECT_EQ(Events("{\\header head}{\\*\\unknown kept}{\\*\\generator gone}body"),
              (Strings{"text:head", "text:kept", "text:body"}));
    // The title is gathered across its inner group and reported once, as a whole.
    EXPECT_EQ(Events("{\\info{\\title The {big} title}{\\author Me}{\\nofwords12}}"),
              (Strings{"title:The big title", "author:Me", "count1:12"}));
    EXPECT_EQ(
        Events("\\ansi\\ansicpg932\\u8364?\\bullet\\tab\\line"),
        (Strings{"charset:1", "codepage:932", "u:8364", "text:?", "special:0", "special:25", "special:16"}));
}

TEST(RtfControlWords, CellEndsDropTheEnclosingGroupsAttributes)
{
    RecordingProcessor p;
    p.watched = {1};
    RecordingObserver log;
    // Both cell events come at \cell, after the cell's text. Bold was set in the outer group, yet
    // y no longer has it.
    ParseRtf("{\\b{x\\cell}y}", p, log);
    EXPECT_EQ(Body(p), (Strings{"text:x 1=0", "cell_begin", "cell_end", "text:y 1=-1"}));
}

} // namespace rtfReaderTest
