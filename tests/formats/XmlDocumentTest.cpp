// The XML document model: parsing, its errors and limits, entities and the writer.

#include "formats/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace xmlDocumentTest {

namespace {

struct Parsed {
    CXmlDocument doc;
    CXmlParseInfo info;
    bool ok = false;
};

std::unique_ptr<Parsed> Parse(const std::string& text, bool force = false)
{
    auto p = std::make_unique<Parsed>();
    p->info.forceParse = force;
    p->ok = p->doc.Load(text, &p->info) != nullptr;
    return p;
}

std::string Write(const CXmlNode& node, bool lineBreaks = false)
{
    CXmlWriteOptions options;
    options.lineBreaks = lineBreaks;
    return node.GetXml(options);
}

} // namespace

TEST(XmlDocument, ParsingCases)
{
    struct Case {
        const char* text;
        bool force;
        bool ok;
        int errorCode;
        const char* written; // the document written without line breaks
    };
    const Case cases[] = {
        // The escape character is removed from values; the writer adds none back.
        {R"(<a>C:\temp\\x</a>)", false, true, 0, R"(<a>C:temp\x</a>)"},
        {R"(<a k="q\"q"/>)", false, true, 0, R"(<a k="q&quot;q" />)"},
        // Entities decode; an incomplete one stays as it is.
        {"<a>&lt;b&gt; &amp; &ltx</a>", false, true, 0, "<a>&lt;b&gt; &amp; &amp;ltx</a>"},
        // An element still open at the end of the text is accepted.
        {"<a>text", false, true, 0, "<a>text</a>"},
        {"<a><b/></c>", false, false, 3, ""},
        {"<a><b/></c></a>", true, true, 0, "<a><b/></a>"},
        {"<a><!--note--><b/></a>", false, true, 0, "<a><!--note--><b/></a>"},
        {"<a><?pi x='1'?><b/></a>", false, true, 0, "<?pi x=\"1\" ?><a><b/></a>"},
        {"<e b=\"2\" a='1'/>", false, true, 0, "<e b=\"2\" a=\"1\" />"},
        {"<a>t<b/>u</a>", false, true, 0, "<a><b/>t</a>"},
        {"<a><![CDATA[<x>&amp;]]></a>", false, true, 0, "<a><![CDATA[<x>&amp;]]></a>"},
        {"<a / b>", false, false, 1, ""},
        {"<a><b/></a", false, false, 2, ""},
        {"<a =x>", false, false, 4, ""},
        {"no markup at all", false, false, 0, ""},
        {"<a><!-- open", false, false, 0, ""},
        {"<a k=\"open>", false, false, 0, ""},
        {"<a", false, false, 0, ""},
        {"", false, false, 0, ""},
    };
    for (const Case& c : cases) {
        const auto p = Parse(c.text, c.force);
        EXPECT_EQ(p->ok, c.ok) << c.text;
        EXPECT_EQ(p->info.errorCode, c.errorCode) << c.text;
        EXPECT_EQ(p->info.error, c.errorCode != 0) << c.text;
        if (c.ok) {
            EXPECT_EQ(Write(p->doc), c.written) << c.text;
        }
    }
    EXPECT_EQ(Parse("<a><b/></c>")->info.errorText, "'<a> ... </c>' is not wel-formed.");
    EXPECT_EQ(Parse("<a><b/></a")->info.errorText, "it must be closed with </a>");
    EXPECT_EQ(Parse("<a =x>")->info.errorText, "<a> attribute has error ");

    // A comment then an element: both children of a, in order.
    const auto p = Parse("<a><!--c--><b/></a>");
    const CXmlNode* a = p->doc.FindChild("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->children.size(), 2u);
    EXPECT_EQ(a->GetChild(0)->name, "#COMMENT");
    EXPECT_EQ(a->GetChild(1)->name, "b");
    EXPECT_EQ(a->GetChild(2), nullptr);
    EXPECT_EQ(a->FindChildIndex("b", ""), 1);
    EXPECT_EQ(a->FindChildIndex("b", "x"), -1);
}

TEST(XmlDocument, WritesLinesAndKeepsTheDoctype)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//X//EN\" \"x.dtd\">\n"
                             "<plist version=\"1.0\">\n\t<dict>\n\t\t<key>k</key>\n\t</dict>\n</plist>\n";
    const auto p = Parse(text);
    ASSERT_TRUE(p->ok);
    const std::string written = Write(p->doc, true);
    EXPECT_EQ(written.substr(0, 4 + 22), "\r\n\r\n<?xml version=\"1.0\" ?>");
    EXPECT_NE(written.find("\r\n<!DOCTYPE plist PUBLIC \"-//X//EN\" \"x.dtd\">\r\n<plist version=\"1.0\" >"),
              std::string::npos);
    EXPECT_NE(written.find("\r\n\t<dict>\r\n\t\t<key>k</key>"), std::string::npos);
    // White space is no text: the last run between children is the value, written back after them.
    const CXmlNode* dict = p->doc.FindChild("plist")->FindChild("dict");
    EXPECT_EQ(dict->value, "\n\t");
    EXPECT_EQ(CXmlWriteOptions::Default().tabDepth, 0);
    // What was written parses to the same tree.
    const auto again = Parse(written);
    ASSERT_TRUE(again->ok);
    EXPECT_EQ(again->doc.FindChild("plist")->FindChild("dict")->FindChild("key")->value, "k");
    EXPECT_EQ(again->doc.GetChild(1)->name, "#DOCTYPE");
}

TEST(XmlDocument, DeepNestingFailsCleanly)
{
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    EXPECT_FALSE(Parse(deep)->ok);
    std::string fine;
    for (int i = 0; i < 200; ++i)
        fine += "<a>";
    EXPECT_TRUE(Parse(fine)->ok);

    // The text's length bounds the parse: a ticket in a file has no terminator.
    const std::string withTail = "<a>x</a>GARBAGE";
    CXmlDocument doc;
    EXPECT_TRUE(doc.Load(std::string_view(withTail).substr(0, 8)));
}

TEST(XmlDocument, Entities)
{
    const CXmlEntityTable& table = CXmlEntityTable::Default();
    EXPECT_EQ(table.Encode("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
    EXPECT_EQ(table.Encode("plain"), "plain");
    EXPECT_EQ(table.Decode("&lt;&gt;&amp;&quot;&apos;&lt"), "<>&\"'&lt");
}

} // namespace xmlDocumentTest
