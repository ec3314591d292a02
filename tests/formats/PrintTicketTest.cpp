// Print tickets: reading a page-format ticket into printer settings, and writing the 6.0 and
// 7.0 tickets from them, checked by round trips and by outside XML and property-list readers.

#include "formats/xml/PrintTicket.h"
#include "document/PrinterSettings.h"
#include "formats/xml/XmlDocument.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Width by height, while the rectangles in a ticket run top, left, bottom, right, with the height
// before the width.
constexpr SIZE kA4Points{595, 842};

// Returns the numbers stored under a key of the paper info ticket. Text that does not parse or a
// missing key gives an empty vector, which fails the comparison in the test.
std::vector<int> Rect(const std::string& ticket, const char* key)
{
    CXmlDocument doc;
    CXmlParseInfo info;
    info.escape = 0;
    if (!doc.Load(ticket, &info))
        return {};
    const CXmlNode* top = doc.FindChild("plist")->FindChild("dict");
    const int i = top->FindChildIndex("key", "com.apple.print.subTicket.paper_info_ticket");
    // In a property list a value is the sibling that follows its key, so the ticket's dictionary
    // is at i + 1.
    const CXmlNode* array = top->GetChild(i + 1)->FindTicketValue(key);
    std::vector<int> values;
    if (array) {
        // atoi drops a fraction, so 783.5 would compare as 783.
        for (const auto& child : array->children)
            values.push_back(std::atoi(child->value.c_str()));
    }
    return values;
}

// Builds a small ticket by hand, independent of the writers under test. The scaling goes in as raw
// text so that a test can pass something that is not a number.
std::string Ticket(const char* paperCode, const char* scaling, int orientation, bool customAdjusted = false)
{
    std::string rect;
    if (customAdjusted) {
        rect =
            "<key>com.apple.print.PageFormat.PMAdjustedPageRect</"
            "key><dict><key>com.apple.print.ticket.itemArray</key>"
            "<array><dict><key>com.apple.print.PageFormat.PMAdjustedPageRect</key><array><integer>0</integer>"
            "<integer>0</integer><real>783</real><real>559</real></array></dict></array></dict>"
            "<key>com.apple.print.PaperInfo.PMCustomPaper</key><dict><key>com.apple.print.ticket.itemArray</"
            "key>"
            "<array><dict><key>com.apple.print.PaperInfo.PMCustomPaper</key><TRUE/></dict></array></dict>";
    }
    // A ticket repeats the key: once outside, and again inside the dictionary held by the item
    // array.
    auto entry = [](const std::string& key, const std::string& value) {
        return "<key>" + key + "</key><dict><key>com.apple.print.ticket.itemArray</key><array><dict><key>" +
               key + "</key>" + value + "</dict></array></dict>";
    };
    return "<?xml version=\"1.0\"?><plist><dict>" +
           entry("com.apple.print.PageFormat.PMScaling", std::string("<real>") + scaling + "</real>") +
           entry("com.apple.print.PageFormat.PMOrientation",
                 "<integer>" + std::to_string(orientation) + "</integer>") +
           "<key>com.apple.print.subTicket.paper_info_ticket</key><dict>" +
           entry("PMPPDPaperCodeName", std::string("<string>") + paperCode + "</string>") + rect +
           "</dict></dict></plist>";
}

} // namespace

TEST(PrintTicket, ReadsPaperScaleAndOrientation)
{
    // The numbers are Windows paper sizes, such as 1 for Letter and 9 for A4. Unknown and empty
    // codes fall back to Letter.
    const struct {
        const char* code;
        short paper;
    } papers[] = {{"ISO-A4", 9},  {"A3JIS", 8}, {"SuperTabloidXL", 3}, {"letter", 1}, {"b5", 13},
                  {"unknown", 1}, {"", 1}};
    for (const auto& p : papers)
        EXPECT_EQ(PaperSizeFromTicketCode(p.code), p.paper) << p.code;

    CPrinterSettings settings;
    ReadPageFormatTicket(Ticket("ISO-A4", "0.755", 2), settings);
    EXPECT_EQ(settings.GetPaperSize(), 9);
    // 0.755 is 75.5 %, and the fraction is cut off rather than rounded.
    EXPECT_EQ(settings.GetScale(), 75);
    EXPECT_EQ(settings.GetOrientation(), 2);

    // A ticket that does not parse leaves Letter, 100 %, portrait.
    ReadPageFormatTicket("<plist><dict", settings);
    // The settings still held A4, 75 % and landscape from the read above, so these values show
    // that a failed read resets them.
    EXPECT_EQ(settings.GetPaperSize(), 1);
    EXPECT_EQ(settings.GetScale(), 100);
    EXPECT_EQ(settings.GetOrientation(), 1);
    ReadPageFormatTicket(Ticket("a5", "nonsense", 7), settings);
    // Each value falls back on its own: the paper is still read although the scale and the
    // orientation 7 are unusable.
    EXPECT_EQ(settings.GetPaperSize(), 11);
    EXPECT_EQ(settings.GetScale(), 100);
    EXPECT_EQ(settings.GetOrientation(), 1);

    // 7.0: a custom paper in landscape takes its width from the page height.
    ReadPageFormatTicket(Ticket("Custom", "1", 2, true), settings, true);
    EXPECT_EQ(settings.GetPaperSize(), 0);
    // Points become tenths of a millimetre: 783 * 254 / 72 gives 2762 for the width and 559 gives
    // 1972 for the height.
    EXPECT_EQ(settings.GetCustomPaperSize(),
              (std::pair<int, int>{MulDiv(783, 254, 72), MulDiv(559, 254, 72)}));
    // The same ticket read as 6.0 has no custom paper.
    ReadPageFormatTicket(Ticket("Custom", "1", 2, true), settings, false);
    EXPECT_EQ(settings.GetPaperSize(), 1);
}

TEST(PrintTicket, WritesPageRectangles)
{
    CPrinterSettings settings;
    settings.SetPaperSize(9);
    const std::string a4 = MakePageFormatTicket60(settings, kA4Points);
    EXPECT_EQ(a4.substr(0, 5), "<?xml");
    EXPECT_EQ(Rect(a4, "com.apple.print.PageFormat.PMAdjustedPageRect"), (std::vector<int>{0, 0, 783, 559}));
    // The paper starts 18 points above and left of the page area, so -18 to 824 spans the 842
    // points of height and -18 to 577 the 595 of width.
    EXPECT_EQ(Rect(a4, "com.apple.print.PageFormat.PMAdjustedPaperRect"),
              (std::vector<int>{-18, -18, 824, 577}));
    EXPECT_EQ(Rect(a4, "com.apple.print.PaperInfo.PMUnadjustedPageRect"), (std::vector<int>{0, 0, 783, 559}));
    EXPECT_EQ(a4.find("%CUSTOMPAPER%"), std::string::npos);
    // The rectangles follow the size passed in, not the paper number, which is still A4 here. The
    // page area is 56 points shorter and 38 narrower than Letter, against 59 and 36 for A4, so the
    // margins are not one fixed amount.
    const std::string letter = MakePageFormatTicket60(settings, SIZE{612, 792});
    EXPECT_EQ(Rect(letter, "com.apple.print.PageFormat.PMAdjustedPageRect"),
              (std::vector<int>{0, 0, 736, 574}));

    CPrinterSettings custom;
    // Tenths of a millimetre: 210 x 297 mm.
    custom.SetCustomPaperSize(2100, 2970);
    custom.SetOrientation(1);
    const std::string seven = MakePageFormatTicket70(custom, kA4Points);
    EXPECT_EQ(Rect(seven, "com.apple.print.PageFormat.PMAdjustedPageRect"),
              (std::vector<int>{0, 0, 842, 595}));
    EXPECT_EQ(Rect(seven, "com.apple.print.PaperInfo.PMUnadjustedPaperRect"),
              (std::vector<int>{0, 0, 842, 595}));
    // A custom paper is still written with a named paper code, so a reader has to go by the custom
    // paper key and not by the name.
    EXPECT_NE(seven.find("<string>ANSI B</string>"), std::string::npos);
    EXPECT_NE(seven.find("com.apple.print.PaperInfo.PMCustomPaper"), std::string::npos);
    CPrinterSettings back;
    ReadPageFormatTicket(seven, back, true);
    // Whole points lose a little: 595 points come back as 2099, not the 2100 set above, while 842
    // give 2970 again.
    EXPECT_EQ(back.GetCustomPaperSize(), (std::pair<int, int>{MulDiv(595, 254, 72), MulDiv(842, 254, 72)}));

    const std::string settingsTicket = MakePrintSettingsTicket70();
    // The print settings ticket starts with a UTF-8 byte order mark, so its XML declaration is not
    // at offset 0.
    EXPECT_EQ(settingsTicket.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(settingsTicket.find("com.apple.print.PrintSettingsTicket"), std::string::npos);
}

TEST(PrintTicket, NamedPapersScalesAndOrientationsRoundTrip)
{
    const short papers[] = {1, 3, 5, 8, 9, 11, 13, 20, 27, 34, 52, 58, 65, 73};
    for (const bool seven : {false, true}) {
        for (const short paper : papers) {
            for (const short orientation : {1, 2}) {
                CPrinterSettings settings;
                settings.SetPaperSize(paper);
                settings.SetOrientation(orientation);
                // Ties the scale to the paper, from 21 to 93, so that a default of 100 cannot pass
                // for a value that was read.
                settings.SetScale(short(paper + 20));
                // The same A4 size is passed for each paper, so the paper number can only come
                // back through its name and not through the rectangles.
                const std::string text = seven ? MakePageFormatTicket70(settings, kA4Points)
                                               : MakePageFormatTicket60(settings, kA4Points);
                CPrinterSettings back;
                ReadPageFormatTicket(text, back, seven);
                EXPECT_EQ(back.GetPaperSize(), paper) << paper << " " << seven;
                EXPECT_EQ(back.GetOrientation(), orientation);
                EXPECT_EQ(back.GetScale(), paper + 20);
            }
        }
    }
    // The reader cuts fractions off, so a product just below a whole number would lose one
    // percent: in double arithmetic 0.29 * 100 is slightly less than 29.
    for (short scale = 1; scale <= 400; ++scale) {
        CPrinterSettings settings;
        settings.SetScale(scale);
        CPrinterSettings back;
        ReadPageFormatTicket(MakePageFormatTicket60(settings, kA4Points), back);
        ASSERT_EQ(back.GetScale(), scale);
    }
}

TEST(PrintTicket, NumbersIgnoreTheUserLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so the name is copied first.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    CPrinterSettings settings;
    settings.SetScale(75);
    const std::string text = MakePageFormatTicket60(settings, kA4Points);
    CPrinterSettings back;
    ReadPageFormatTicket(text, back);
    // Covers reading apart from writing: a parser that follows the locale would stop at the point
    // in 0.755 and see 0.
    ReadPageFormatTicket(Ticket("a4", "0.755", 1), settings);
    // The locale belongs to the whole process, so it is put back before the checks.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(text.find("<real>0.750000</real>"), std::string::npos);
    EXPECT_EQ(back.GetScale(), 75);
    EXPECT_EQ(settings.GetScale(), 75);
}

TEST(PrintTicket, OutsideReadersAcceptTheTickets)
{
    // Both commands are tried through the shell; a machine without these tools skips the test
    // instead of failing it.
    if (std::system("command -v xmllint > /dev/null 2>&1") != 0 ||
        std::system("/usr/bin/python3 -c '' 2>/dev/null") != 0)
        GTEST_SKIP() << "xmllint or python3 missing";
    const testsupport::TempDir dir;
    CPrinterSettings settings;
    settings.SetPaperSize(8);
    settings.SetOrientation(2);
    settings.SetScale(50);
    CPrinterSettings custom;
    custom.SetCustomPaperSize(2100, 2970);
    const std::pair<std::string, std::string> tickets[] = {
        {"six.xml", MakePageFormatTicket60(settings, kA4Points)},
        {"seven.xml", MakePageFormatTicket70(settings, kA4Points)},
        {"custom.xml", MakePageFormatTicket70(custom, kA4Points)},
    };
    for (const auto& [name, text] : tickets) {
        const std::string path = (dir / name).string();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // xmllint opens it.
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << name;
    }
    const std::string script = (dir / "check.py").string();
    // Arguments are the ticket, the paper code, the second paper name, the scale and the
    // orientation. A failed assert ends Python with a non-zero status, which the test sees through
    // std::system.
    std::ofstream(script) << R"(import plistlib, sys
def value(d, key):
    return d[key]['com.apple.print.ticket.itemArray'][0][key]
with open(sys.argv[1], 'rb') as f:
    top = plistlib.load(f)
info = top['com.apple.print.subTicket.paper_info_ticket']
assert value(info, 'PMPPDPaperCodeName') == sys.argv[2], value(info, 'PMPPDPaperCodeName')
assert value(info, 'PMTiogaPaperName') == sys.argv[3]
assert abs(value(top, 'com.apple.print.PageFormat.PMScaling') - float(sys.argv[4])) < 1e-9
assert value(top, 'com.apple.print.PageFormat.PMOrientation') == int(sys.argv[5])
)";
    // Ends with the directory, so each call below continues the path with a slash and the file
    // name.
    const std::string check = "/usr/bin/python3 " + script + " " + dir.Path().string();
    EXPECT_EQ(std::system((check + "/six.xml a3 iso-a3 0.5 2").c_str()), 0);
    EXPECT_EQ(std::system((check + "/seven.xml a3 iso-a3 0.5 2").c_str()), 0);
    // Neither scale nor orientation was set, so this also checks their defaults. The inner quotes
    // keep each two-word name a single argument.
    EXPECT_EQ(std::system((check + "/custom.xml 'ANSI B' 'ansi b' 1 1").c_str()), 0);
}
