/*
 * Converts page setup between printer settings and the XML property lists that hold it in exchange
 * files. Reading runs in two steps: the text is parsed into a plain PageFormatTicket whose
 * defaults survive anything missing, and that ticket is then applied to the settings. Writing
 * loads a template from the resources, replaces its marker, parses it, overwrites values of
 * entries already there and serializes the tree. Both directions share the key names and the paper
 * code tables, so a change to one table needs a matching change in the other.
 */
#include "formats/xml/PrintTicket.h"

#include "document/PrinterSettings.h"
#include "formats/xml/XmlDocument.h"
#include "platform/Resource.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::string_view kPaperInfoKey = "com.apple.print.subTicket.paper_info_ticket";
constexpr std::string_view kOrientationKey = "com.apple.print.PageFormat.PMOrientation";
constexpr std::string_view kScalingKey = "com.apple.print.PageFormat.PMScaling";
constexpr std::string_view kAdjustedPageKey = "com.apple.print.PageFormat.PMAdjustedPageRect";
constexpr std::string_view kAdjustedPaperKey = "com.apple.print.PageFormat.PMAdjustedPaperRect";
constexpr std::string_view kUnadjustedPageKey = "com.apple.print.PaperInfo.PMUnadjustedPageRect";
constexpr std::string_view kUnadjustedPaperKey = "com.apple.print.PaperInfo.PMUnadjustedPaperRect";
constexpr std::string_view kPaperNameKey = "com.apple.print.PaperInfo.PMPaperName";
// Placeholder inside the template text. It is replaced before parsing: with nothing for a standard
// paper, or with a second template for a custom one.
constexpr std::string_view kCustomMarker = "%CUSTOMPAPER%";

std::string Lower(std::string text)
{
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 may have.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to)
{
    // An empty pattern matches at every position without advancing, so the loop below would never
    // end.
    if (from.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        // The search resumes behind the match, so inserted text is not searched again.
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

// A template of the resources with every CR LF turned into CR.
std::string Template(UINT id)
{
    const auto bytes = FindResourceBytes(id, "XML");
    return ReplaceAll(std::string(bytes.begin(), bytes.end()), "\r\n", "\r");
}

// An XML declaration is valid only at the very start of a document, so leading white space has to
// go.
std::string TrimLeading(std::string text)
{
    const auto first = std::find_if(text.begin(), text.end(),
                                    [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    text.erase(text.begin(), first);
    return text;
}

// The ticket code parses without an escape character: a backslash in a value is a backslash.
bool ParseTicket(CXmlDocument& doc, std::string_view text)
{
    CXmlParseInfo info;
    info.escape = 0;
    return doc.Load(text, &info) != nullptr;
}

const CXmlNode* TopDictionary(const CXmlDocument& doc)
{
    const CXmlNode* plist = doc.FindChild("plist");
    return plist ? plist->FindChild("dict") : nullptr;
}

// In a property list a key and its value are siblings, so the value is the child right after the
// key. The result is null when the key is absent or its value is not a dict; top itself must not
// be null.
CXmlNode* PaperInfo(const CXmlNode* top)
{
    const int i = top->FindChildIndex("key", kPaperInfoKey);
    CXmlNode* dict = i < 0 ? nullptr : top->GetChild(i + 1);
    return dict && dict->name == "dict" ? dict : nullptr;
}

int ScaleFromReal(double real)
{
    // The small addition keeps binary rounding from losing a percent: 0.29 * 100 gives
    // 28.999999999999996, which would truncate to 28 instead of 29.
    const double percent = real * 100 + 1e-6;
    // Written as a negated range test so that NaN also ends up at 100. The upper bound keeps the
    // result within the short that the settings take.
    if (!(percent >= 1 && percent < 32768))
        return 100;
    return int(percent);
}

// The two spellings of one paper: code goes into the PPD entries, display into the general paper
// name entries.
struct PaperNames {
    const char* code;
    const char* display;
};

// Each spelling returned here maps back to the same number in PaperSizeFromTicketCode, for example
// 9 to "a4" and "iso-a4" and back to 9. A paper without a case is written as Letter.
PaperNames ExportNames(short paper)
{
    switch (paper) {
    case 1:
        return {"letter", "letter"};
    case 3:
        return {"Tabloid", "tabloid"};
    case 5:
        return {"legal", "legal"};
    case 8:
        return {"a3", "iso-a3"};
    case 9:
        return {"a4", "iso-a4"};
    case 11:
        return {"a5", "iso-a5"};
    case 13:
        return {"b5", "b5"};
    case 20:
        return {"env10", "env10"};
    case 27:
        return {"envdl", "envdl"};
    case 34:
        return {"isob5", "isob5"};
    case 52:
        return {"archb", "archb"};
    case 58:
        return {"13x19", "13x19"};
    case 65:
        return {"roc16k", "roc16k"};
    case 73:
        return {"envchou3", "envchou3"};
    default:
        return {"Letter", "letter"};
    }
}

// Changes only an entry that the template already has; a null dictionary or an absent key is
// passed over and nothing is added.
void SetTicketValue(const CXmlNode* dict, std::string_view key, const std::string& value)
{
    if (CXmlNode* node = dict ? dict->FindTicketValue(key) : nullptr)
        node->value = value;
}

// The four values of a rectangle entry, each through fn(index, value).
template <class Fn> void MapRect(const CXmlNode* dict, std::string_view key, Fn fn)
{
    CXmlNode* array = dict ? dict->FindTicketValue(key) : nullptr;
    if (!array)
        return;
    // The order is top, left, bottom, right, so even indexes are vertical and odd ones horizontal.
    // Values pass through atoi, which drops any fraction.
    for (int i = 0; i < 4; ++i) {
        if (CXmlNode* item = array->GetChild(i))
            item->value = std::to_string(fn(i, std::atoi(item->value.c_str())));
    }
}

// a x b / c on 64 bits, truncated toward zero, kept in 32 bits.
int Scale(int a, int b, int c)
{
    if (c == 0)
        return a;
    // The product is formed before dividing to keep precision: 783 * 792 / 842 gives 736.
    return int(std::int32_t(std::int64_t(a) * b / c));
}

struct PaperSetup {
    short paper;
    std::string code;
    std::string display;
};

std::string FinishTicket(CXmlDocument& doc)
{
    return TrimLeading(doc.GetXml(CXmlWriteOptions::Default()));
}

} // namespace

short PaperSizeFromTicketCode(std::string code)
{
    code = Lower(std::move(code));
    if (code == "archb")
        return 52;
    if (code == "legal")
        return 5;
    if (code == "letter")
        return 1;
    if (code == "roc16k")
        return 65;
    // Tabloid is matched as a part of the code, while the other names must match whole.
    if (code.find("tabloid") != std::string::npos)
        return 3;
    if (code == "envchou3")
        return 73;
    if (code == "13x19")
        return 58;
    if (code == "envdl")
        return 27;
    if (code == "b5")
        return 13;
    if (code == "isob5")
        return 34;
    if (code == "iso-a5" || code == "a5")
        return 11;
    if (code == "iso-a4" || code == "a4")
        return 9;
    if (code == "iso-a3" || code == "a3" || code == "a3jis")
        return 8;
    if (code == "env10")
        return 20;
    return 1;
}

PageFormatTicket ParsePageFormatTicket(std::string_view text, bool version7)
{
    PageFormatTicket ticket;
    CXmlDocument doc;
    if (!ParseTicket(doc, text))
        return ticket;
    const CXmlNode* top = TopDictionary(doc);
    if (!top)
        return ticket;
    if (const CXmlNode* paperInfo = PaperInfo(top)) {
        // The PPD code is preferred over the general paper name; the entries at the top level are
        // tried further down only if both leave the code empty.
        if (!paperInfo->GetTicketString(ticket.paperCode, "PMPPDPaperCodeName"))
            paperInfo->GetTicketString(ticket.paperCode, kPaperNameKey);
        if (version7) {
            if (const CXmlNode* rect = paperInfo->FindTicketValue(kAdjustedPageKey)) {
                std::vector<double> r;
                rect->GetRealArray(r);
                // Without exactly four numbers the sizes stay at -1, which makes
                // ApplyPageFormatTicket use the paper code instead.
                if (r.size() == 4) {
                    ticket.pageHeight = TruncToInt32(r[2] - r[0]);
                    ticket.pageWidth = TruncToInt32(r[3] - r[1]);
                }
            }
            if (const CXmlNode* custom =
                    paperInfo->FindTicketValue("com.apple.print.PaperInfo.PMCustomPaper"))
                ticket.custom = Lower(custom->name) == "true";
        }
    }
    double real = 0;
    if (top->GetTicketReal(real, kScalingKey))
        ticket.scale = ScaleFromReal(real);
    if (ticket.paperCode.empty() &&
        !top->GetTicketString(ticket.paperCode, "com.apple.print.PaperInfo.PMCodeName"))
        top->GetTicketString(ticket.paperCode, kPaperNameKey);
    top->GetTicketInteger(ticket.orientation, kOrientationKey);
    return ticket;
}

void ApplyPageFormatTicket(const PageFormatTicket& ticket, CPrinterSettings& settings, bool version7)
{
    if (version7 && ticket.custom && ticket.pageHeight >= 1 && ticket.pageWidth >= 1) {
        // Points become tenths of a millimetre, 72 points and 254 tenths to the inch: 842 points
        // give 2970.
        const int a = MulDiv(ticket.pageHeight, 254, 72);
        const int b = MulDiv(ticket.pageWidth, 254, 72);
        // A landscape rectangle describes the turned page, so its height is the width of the
        // paper.
        if (ticket.orientation == 2)
            settings.SetCustomPaperSize(a, b);
        else
            settings.SetCustomPaperSize(b, a);
    } else {
        settings.SetPaperSize(PaperSizeFromTicketCode(ticket.paperCode));
    }
    settings.SetScale(short(ticket.scale));
    // Anything but 2 becomes portrait, including the -1 of a ticket without an orientation.
    settings.SetOrientation(ticket.orientation == 2 ? 2 : 1);
}

void ReadPageFormatTicket(std::string_view text, CPrinterSettings& settings, bool version7)
{
    ApplyPageFormatTicket(ParsePageFormatTicket(text, version7), settings, version7);
}

std::string MakePageFormatTicket60(const CPrinterSettings& settings, SIZE printable)
{
    const int pw = printable.cx;
    const int ph = printable.cy;
    const int s = settings.GetScale();
    const int sw = Scale(s, pw, 100);
    const int sh = Scale(s, ph, 100);
    // This format has no custom paper, so the marker simply disappears.
    const std::string text = ReplaceAll(Template(341), kCustomMarker, "");
    CXmlDocument doc;
    const CXmlNode* top = ParseTicket(doc, text) ? TopDictionary(doc) : nullptr;
    if (!top)
        return text;
    SetTicketValue(top, kOrientationKey, settings.GetOrientation() == 2 ? "2" : "1");
    const PaperNames names = ExportNames(settings.GetPaperSize());
    const CXmlNode* paperInfo = PaperInfo(top);
    SetTicketValue(paperInfo, "PMPPDPaperCodeName", names.code);
    SetTicketValue(paperInfo, "PMPPDTranslationStringPaperName", names.code);
    SetTicketValue(paperInfo, "PMTiogaPaperName", names.display);
    SetTicketValue(paperInfo, kPaperNameKey, names.display);
    SetTicketValue(paperInfo, "com.apple.print.PaperInfo.ppd.PMPaperName", names.code);
    // The template's rectangles are drawn for a page of 595 by 842; these two are stretched to the
    // printable page.
    for (const auto key : {kAdjustedPageKey, kAdjustedPaperKey})
        MapRect(paperInfo, key,
                [&](int i, int v) { return i % 2 == 0 ? Scale(v, ph, 842) : Scale(v, pw, 595); });
    // These two also follow the print scale: at 50 percent a printable height of 842 gives sh 421,
    // and a value of 842 becomes 421.
    for (const auto key : {kUnadjustedPageKey, kUnadjustedPaperKey})
        MapRect(paperInfo, key,
                [&](int i, int v) { return i % 2 == 0 ? Scale(v, sh, 842) : Scale(v, sw, 595); });
    // A scale below 1 leaves the template's own value in place.
    if (s >= 1)
        SetTicketValue(top, kScalingKey, FormatFixedPoint(s * 0.01, 6));
    return FinishTicket(doc);
}

std::string MakePageFormatTicket70(const CPrinterSettings& settings, SIZE printable)
{
    const int pw = printable.cx;
    const int ph = printable.cy;
    const int s = settings.GetScale();
    int sw = Scale(s, pw, 100);
    int sh = Scale(s, ph, 100);
    const bool custom = settings.GetPaperSize() == 0;
    const std::string text = ReplaceAll(Template(341), kCustomMarker, custom ? Template(344) : std::string());
    CXmlDocument doc;
    const CXmlNode* top = ParseTicket(doc, text) ? TopDictionary(doc) : nullptr;
    if (!top)
        return TrimLeading(ReplaceAll(Template(343), "\r\n", "\r"));
    const bool landscape = settings.GetOrientation() == 2;
    SetTicketValue(top, kOrientationKey, landscape ? "2" : "1");
    const int L = landscape ? 1 : 0;
    const int dv = landscape ? 595 : 842;
    const int dh = landscape ? 842 : 595;
    // The unadjusted rectangles stay upright in landscape, so the sides of the turned page are
    // exchanged back: a printable page of 842 by 595 gives sw 595 and sh 842.
    if (landscape)
        std::swap(sw, sh);
    std::string code;
    std::string display;
    int w = 0;
    int h = 0;
    if (custom) {
        // Reading does not know this code and would take it for Letter, so a custom size survives
        // only through the custom mark and the adjusted page rectangle.
        code = "ANSI B";
        display = Lower(code);
        const auto [width, length] = settings.GetCustomPaperSize();
        w = MulDiv(width, 72, 254);
        h = MulDiv(length, 72, 254);
    } else {
        const PaperNames names = ExportNames(settings.GetPaperSize());
        code = names.code;
        display = names.display;
    }
    const CXmlNode* paperInfo = PaperInfo(top);
    SetTicketValue(paperInfo, "PMPPDPaperCodeName", code);
    SetTicketValue(paperInfo, "PMPPDTranslationStringPaperName", code);
    SetTicketValue(paperInfo, "PMTiogaPaperName", display);
    SetTicketValue(paperInfo, kPaperNameKey, display);
    SetTicketValue(paperInfo, "com.apple.print.PaperInfo.ppd.PMPaperName", code);
    for (const auto key : {kAdjustedPageKey, kAdjustedPaperKey}) {
        MapRect(paperInfo, key, [&](int i, int v) {
            // Top and left become 0, and landscape exchanges the far sides. A paper of 2000 by
            // 3000 tenths gives w 567 and h 850, stored as 0, 0, 567, 850 in landscape; reading
            // turns that back into 2000 by 2999, a tenth lost to rounding.
            if (custom)
                return i == 2 + L ? h : (i == 3 - L ? w : 0);
            // L moves the vertical factor to the odd entries in landscape, with dv and dh
            // exchanged to match.
            return i == L || i == 2 + L ? Scale(v, ph, dv) : Scale(v, pw, dh);
        });
    }
    for (const auto key : {kUnadjustedPageKey, kUnadjustedPaperKey}) {
        MapRect(paperInfo, key, [&](int i, int v) {
            if (custom)
                return i == 2 ? h : (i == 3 ? w : 0);
            return i % 2 == 0 ? Scale(v, sh, 842) : Scale(v, sw, 595);
        });
    }
    if (s >= 1)
        SetTicketValue(top, kScalingKey, FormatFixedPoint(s * 0.01, 6));
    return TrimLeading(ReplaceAll(FinishTicket(doc), "\r\n", "\r"));
}

// Takes nothing from the settings; the template goes out as it stands, apart from its line ends.
std::string MakePrintSettingsTicket70()
{
    return ReplaceAll(Template(345), "\r\n", "\r");
}
