/*
 * Converts text between code pages, UTF-8 and UTF-16 through iconv, and walks, compares and
 * changes the case of byte strings without splitting double-byte characters. The public
 * conversions turn code page numbers into an internal encoding and go through Convert, which takes
 * a shortcut for plain ASCII and otherwise runs a cached iconv descriptor in a loop that patches
 * in replacements. The pseudo code pages follow the edition at the time of each call, so the
 * edition has to be set before text is handled. The last part builds, at compile time, two inverse
 * byte tables between Windows-1252 and Mac OS Roman.
 */
#include "platform/text/CodePage.h"

#include "platform/ByteOrder.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// The encodings we convert between; the order indexes the descriptor cache.
enum Encoding {
    kCp437,
    kCp932,
    kCp1252,
    kMacRoman,
    kUtf8,
    kUtf16,
    // Code pages that only drawings of other programs declare (DXF).
    kCp850,
    kCp874,
    kCp936,
    kCp949,
    kCp950,
    kCp1250,
    kCp1251,
    kCp1253,
    kCp1254,
    kCp1255,
    kCp1256,
    kCp1257,
    kCp1258,
    kCp1361,
    // Must stay last: its value is the number of encodings, 20 here, and so the side of the
    // descriptor table.
    kEncodingCount
};

// A page with a row here is found by EncodingOf, IconvName and CharBytes without a case of its
// own, but it needs its own Encoding value. doubleByte tells CharBytes whether a refused character
// may span two bytes.
struct ForeignPage {
    UINT codePage;
    Encoding encoding;
    const char* iconvName;
    bool doubleByte;
};

constexpr ForeignPage kForeignPages[] = {
    {850, kCp850, "IBM850", false},     {874, kCp874, "CP874", false},     {936, kCp936, "CP936", true},
    {949, kCp949, "CP949", true},       {950, kCp950, "CP950", true},      {1250, kCp1250, "CP1250", false},
    {1251, kCp1251, "CP1251", false},   {1253, kCp1253, "CP1253", false},  {1254, kCp1254, "CP1254", false},
    {1255, kCp1255, "CP1255", false},   {1256, kCp1256, "CP1256", false},  {1257, kCp1257, "CP1257", false},
    {1258, kCp1258, "CP1258", false},   {1361, kCp1361, "JOHAB", true},
};

// Gives null for an encoding without a row, such as kCp1252 or kUtf8, so callers must test the
// result.
const ForeignPage* ForeignPageOf(Encoding e)
{
    for (const ForeignPage& page : kForeignPages)
        if (page.encoding == e)
            return &page;
    return nullptr;
}

const char* IconvName(Encoding e)
{
    switch (e) {
    case kCp437:
        return "IBM437";
    case kCp932:
        return "CP932";
    case kCp1252:
        return "CP1252";
    case kMacRoman:
        return "MACINTOSH";
    case kUtf8:
        return "UTF-8";
    case kUtf16:
        // The byte order is part of the name because AppendUnicode, ToBytes and ToUtf16 work with
        // bare little-endian units and expect no byte order mark.
        return "UTF-16LE";
    default:
        if (const ForeignPage* page = ForeignPageOf(e))
            return page->iconvName;
        return "";
    }
}

// The pseudo code pages are replaced first, so CP_ACP gives kCp932 in the Japanese edition and
// kCp1252 in the English one. A number that neither the cases nor the rows know gives an empty
// optional.
std::optional<Encoding> EncodingOf(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP)
        codePage = GetACP();
    else if (codePage == CP_OEMCP)
        codePage = GetOEMCP();
    switch (codePage) {
    case CP_OEM_US:
        return kCp437;
    case CP_SHIFT_JIS:
        return kCp932;
    case CP_WESTERN:
        return kCp1252;
    case CP_MAC_ROMAN:
        return kMacRoman;
    case CP_UTF8:
        return kUtf8;
    default:
        for (const ForeignPage& page : kForeignPages)
            if (page.codePage == codePage)
                return page.encoding;
        return std::nullopt;
    }
}

// iconv_open returns this same value on failure, so a slot that failed to open looks like one
// never tried, and Get tries it again at the next request.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// Opening a descriptor costs far more than converting a short string, and text is converted
// on every draw, so descriptors are kept. One cache per thread: a descriptor carries shift
// state and must not be shared between threads.
class DescriptorCache {
public:
    DescriptorCache() { m_cd.fill(kNoDescriptor); }
    ~DescriptorCache()
    {
        for (iconv_t cd : m_cd)
            if (cd != kNoDescriptor)
                iconv_close(cd);
    }
    DescriptorCache(const DescriptorCache&) = delete;
    DescriptorCache& operator=(const DescriptorCache&) = delete;

    // The source picks the row and the target the column: kCp1252 (2) to kUtf8 (4) is slot 2 * 20
    // + 4 = 44, the way back slot 82. The cache owns the descriptor, so callers must not close it,
    // and they must test for kNoDescriptor. Note that iconv_open takes the target name first.
    iconv_t Get(Encoding from, Encoding to)
    {
        iconv_t& cd = m_cd[from * kEncodingCount + to];
        if (cd == kNoDescriptor)
            cd = iconv_open(IconvName(to), IconvName(from));
        return cd;
    }

private:
    std::array<iconv_t, kEncodingCount * kEncodingCount> m_cd;
};

thread_local DescriptorCache t_descriptors;

bool AsciiCompatible(Encoding e)
{
    return e != kUtf16;
}

// A trail byte of a double-byte character may lie below 0x80, but its lead byte does not, so a
// single pair is enough to fail the test.
bool AllAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool IsUnassigned1252(unsigned char b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

bool IsTrail932(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

bool IsContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Bytes that make up the one unreadable or unconvertible character at p, so that it becomes
// one replacement. Always at least 1 and at most left.
size_t CharBytes(Encoding e, const unsigned char* p, size_t left)
{
    switch (e) {
    case kCp932:
        // 83 41 counts as one character of two bytes. In 83 20 the second byte is no trail byte,
        // so only 83 is given up and the space is then converted normally.
        return (left >= 2 && IsDBCSLeadByteEx(CP_SHIFT_JIS, p[0]) && IsTrail932(p[1])) ? 2 : 1;
    case kUtf8: {
        size_t n = p[0] >= 0xF0 && p[0] <= 0xF4   ? 4
                   : p[0] >= 0xE0 && p[0] <= 0xEF ? 3
                   : p[0] >= 0xC2 && p[0] <= 0xDF ? 2
                                                  : 1;
        if (n > left)
            return 1;
        // A broken sequence gives up just its first byte. In E3 81 41 the third byte is no
        // continuation, so E3 and then 81 are replaced one by one and the letter A survives.
        for (size_t i = 1; i < n; ++i)
            if (!IsContinuation(p[i]))
                return 1;
        return n;
    }
    case kUtf16: {
        // An odd last byte stands alone. Convert asks only while input is left, so the result is
        // still at least 1.
        if (left < 2)
            return left;
        unsigned unit = ReadLittle16(p);
        // A complete surrogate pair is one character: D83D DE00 takes four bytes and gives one
        // replacement, while a lone D83D takes two.
        if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
            unsigned next = ReadLittle16(p + 2);
            if (next >= 0xDC00 && next <= 0xDFFF)
                return 4;
        }
        return 2;
    }
    default: {
        // Single-byte encodings end up here too, with or without a row, and get 1. The double-byte
        // pages share one broad lead range, and their trail byte is not examined.
        const ForeignPage* page = ForeignPageOf(e);
        return page != nullptr && page->doubleByte && left >= 2 && p[0] >= 0x81 && p[0] <= 0xFE ? 2 : 1;
    }
    }
}

// Appends code point cp in a Unicode target encoding (below U+10000 for UTF-16).
void AppendUnicode(std::string& out, Encoding to, unsigned cp)
{
    if (to == kUtf16) {
        // Low byte first, as UTF-16LE wants it: U+FFFD goes out as FD FF.
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For U+20AC the top bits are 2, giving E2, the middle six are 2, giving 82, and the low
        // six are 0x2C, giving AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads one character in encoding e as a code point, or returns false.
bool DecodeUnicode(Encoding e, const unsigned char* p, size_t n, unsigned& cp)
{
    if (e == kUtf16 && n == 2) {
        cp = ReadLittle16(p);
        return true;
    }
    // Two-byte forms are enough because the caller looks only for values from 0x81 to 0x9D: C2 81
    // gives (2 << 6) | 1 = 0x81.
    if (e == kUtf8 && n == 2) {
        cp = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        return true;
    }
    return false;
}

// What stands in the output for the character at p that iconv refused.
void AppendReplacement(std::string& out, Encoding from, Encoding to, const unsigned char* p, size_t n)
{
    const bool unicodeTarget = to == kUtf8 || to == kUtf16;
    // Windows-1252's unassigned bytes pass through as the C1 controls, both ways.
    if (from == kCp1252 && n == 1 && IsUnassigned1252(p[0]) && unicodeTarget) {
        AppendUnicode(out, to, p[0]);
        return;
    }
    unsigned cp = 0;
    // The way back for those controls: U+0081 becomes byte 0x81 instead of '?'. The test against
    // 0x100 must come before IsUnassigned1252, whose parameter keeps only the low eight bits;
    // without it U+0181 would pass as 0x81.
    if (to == kCp1252 && DecodeUnicode(from, p, n, cp) && cp < 0x100 && IsUnassigned1252(cp)) {
        out += static_cast<char>(cp);
        return;
    }
    if (unicodeTarget)
        AppendUnicode(out, to, 0xFFFD);
    else
        out += '?';
}

// Converts bytes between two encodings; see the header for what replaces bad input.
std::optional<std::string> Convert(std::string_view text, Encoding from, Encoding to)
{
    if (text.empty())
        return std::string();
    // Text that stays in one code page is returned byte for byte, unreadable bytes included. UTF-8
    // to UTF-8 goes on to iconv, so that malformed sequences are replaced.
    if (from == to && from != kUtf8 && from != kUtf16)
        return std::string(text);
    if (AsciiCompatible(from) && AllAscii(text)) {
        if (AsciiCompatible(to))
            return std::string(text);
        if (to == kUtf16) {
            std::string out;
            out.reserve(text.size() * 2);
            for (char c : text) {
                out += c;
                out += '\0';
            }
            return out;
        }
    }

    iconv_t cd = t_descriptors.Get(from, to);
    if (cd == kNoDescriptor)
        return std::nullopt;
    // The descriptor is reused, so shift state left by an earlier conversion, for instance one
    // that returned early, has to be cleared first.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);

    // Only a first guess. A run of Windows-1252 euro signs needs three UTF-8 bytes for each input
    // byte; iconv then stops with E2BIG and the buffer is doubled.
    std::string out(text.size() * 2 + 16, '\0');
    size_t used = 0;
    auto* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    for (;;) {
        // Once the input is used up, one call without input writes any pending shift state.
        const bool flushCall = inLeft == 0;
        // Taken afresh on each round, because a resize may have moved the buffer.
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        size_t r = flushCall ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                             : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        int err = errno;
        // iconv advances its pointers and counts even when it stops with an error, so whatever it
        // converted before the stop is kept.
        used = out.size() - outLeft;
        // A successful call has consumed all its input, so the next round is the flush call, and
        // success there ends the loop.
        if (r != static_cast<size_t>(-1)) {
            if (flushCall)
                break;
            continue;
        }
        if (err == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (flushCall || (err != EILSEQ && err != EINVAL))
            return std::nullopt;
        // Every refused character consumes at least one byte, so the loop always ends.
        const auto* p = reinterpret_cast<const unsigned char*>(in);
        // EINVAL means that the input ends inside a character, so the whole rest becomes one
        // replacement. For EILSEQ, CharBytes decides how much to skip.
        size_t n = err == EINVAL ? inLeft : CharBytes(from, p, inLeft);
        // Cuts off the unused tail so that the replacement lands right behind the converted text.
        // The buffer is enlarged again below for the remaining input.
        out.resize(used);
        AppendReplacement(out, from, to, p, n);
        used = out.size();
        in += n;
        inLeft -= n;
        out.resize(used + inLeft * 2 + 16);
    }
    out.resize(used);
    return out;
}

// Puts the low byte first whatever the byte order of the host, as the UTF-16LE descriptor expects.
std::string ToBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

} // namespace

UINT GetACP()
{
    return GetEdition() == Edition::Japanese ? CP_SHIFT_JIS : CP_WESTERN;
}

UINT GetOEMCP()
{
    return GetEdition() == Edition::Japanese ? CP_SHIFT_JIS : CP_OEM_US;
}

// Does not check the number: an unsupported one comes back unchanged.
UINT ResolveCodePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP)
        return GetACP();
    if (codePage == CP_OEMCP)
        return GetOEMCP();
    return codePage;
}

bool IsSupportedCodePage(UINT codePage)
{
    return EncodingOf(codePage).has_value();
}

std::optional<UINT> CodePageFromName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string_view digits;
    if (lower.starts_with("ansi_"))
        digits = std::string_view(lower).substr(5);
    else if (lower.starts_with("dos"))
        digits = std::string_view(lower).substr(3);
    else
        return std::nullopt;
    UINT codePage = 0;
    // Five digits keep the value below 100000, so it cannot overflow. The lower limit of 100
    // further down stops names such as DOS0 and DOS1 from turning into CP_ACP and CP_OEMCP. The
    // prefix does not restrict the number: ANSI_850 and DOS850 both give 850.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        codePage = codePage * 10 + static_cast<UINT>(c - '0');
    }
    // The Windows code pages come as ANSI_n, the DOS ones (and the Japanese 932) as DOSn.
    if (codePage < 100 || !IsSupportedCodePage(codePage))
        return std::nullopt;
    return codePage;
}

std::optional<std::string> ConvertText(std::string_view text, UINT fromCodePage, UINT toCodePage)
{
    auto from = EncodingOf(fromCodePage);
    auto to = EncodingOf(toCodePage);
    if (!from || !to)
        return std::nullopt;
    return Convert(text, *from, *to);
}

// An empty result may come from empty input or from a failed conversion; a caller that must tell
// them apart needs ConvertText.
std::string ToUtf8(std::string_view text, UINT codePage)
{
    return ConvertText(text, codePage, CP_UTF8).value_or(std::string());
}

std::string FromUtf8(std::string_view utf8, UINT codePage)
{
    return ConvertText(utf8, CP_UTF8, codePage).value_or(std::string());
}

std::string CodePageCharFromUnicode(char32_t ch, UINT codePage)
{
    // Zero, surrogates and values beyond U+10FFFF are refused here, because AppendUnicode would
    // encode them without complaint.
    if (ch == 0 || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return {};
    std::string utf8;
    AppendUnicode(utf8, kUtf8, unsigned(ch));
    // The conversion puts '?' for what the code page lacks, so a character counts as held
    // only when its bytes read back as the same character.
    std::string bytes = FromUtf8(utf8, codePage);
    if (bytes.empty() || bytes.size() > 2 || MbcsCharLength(bytes, 0, codePage) != bytes.size())
        return {};
    // In Windows-1252, U+00E9 (C3 A9) becomes E9 and reads back as C3 A9, so it is held. U+3042
    // (E3 81 82) becomes '?', which reads back as 3F, so the result is empty. A real '?' passes
    // the same test.
    if (ToUtf8(bytes, codePage) != utf8)
        return {};
    return bytes;
}

std::u16string ToUtf16(std::string_view text, UINT codePage)
{
    auto from = EncodingOf(codePage);
    if (!from)
        return {};
    std::string bytes = Convert(text, *from, kUtf16).value_or(std::string());
    // Two bytes make one unit, and a character above U+FFFF fills two units.
    std::u16string out(bytes.size() / 2, u'\0');
    const auto* units = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(ReadLittle16(units + 2 * i));
    return out;
}

std::string FromUtf16(std::u16string_view text, UINT codePage)
{
    auto to = EncodingOf(codePage);
    if (!to)
        return {};
    return Convert(ToBytes(text), kUtf16, *to).value_or(std::string());
}

bool IsDBCSLeadByteEx(UINT codePage, BYTE byte)
{
    if (ResolveCodePage(codePage) != CP_SHIFT_JIS)
        return false;
    // The gap between the two ranges holds the single-byte half-width katakana.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsDBCSLeadByte(BYTE byte)
{
    return IsDBCSLeadByteEx(CP_ACP, byte);
}


size_t MbcsCharLength(std::string_view text, size_t pos, UINT codePage)
{
    if (pos >= text.size())
        return 0;
    // pos must be the start of a character, because a trail byte can have the value of a lead
    // byte, as in 83 83. A lead byte at the very end counts as 1, so the result never reaches past
    // the text.
    if (pos + 1 < text.size() && text[pos + 1] != '\0' && text[pos + 1] != '\n' &&
        IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[pos])))
        return 2;
    return 1;
}

size_t MbcsPrefixLength(std::string_view text, size_t maxBytes, UINT codePage)
{
    size_t end = 0;
    // Boundaries can be found only by walking from the start. For 41 82 A0 in code page 932 with a
    // limit of 2, the first step reaches 1 and the next would reach 3, so the result is 1.
    while (end < text.size()) {
        const size_t next = end + MbcsCharLength(text, end, codePage);
        if (next > maxBytes)
            break;
        end = next;
    }
    return end;
}

unsigned MbcsCharAt(std::string_view text, size_t pos, UINT codePage)
{
    size_t n = MbcsCharLength(text, pos, codePage);
    if (n == 0)
        return 0;
    unsigned ch = static_cast<unsigned char>(text[pos]);
    if (n == 2)
        ch = (ch << 8) | static_cast<unsigned char>(text[pos + 1]);
    return ch;
}

bool IsMbcsSpace(unsigned ch, UINT codePage)
{
    if (ch == ' ' || (ch >= '\t' && ch <= '\r'))
        return true;
    return ch == 0x8140 && ResolveCodePage(codePage) == CP_SHIFT_JIS;
}

namespace {

// Works on codes from MbcsCharAt, not on bytes: the trail byte in 83 41 equals 'A', but the code
// 0x8341 is out of range and stays.
unsigned FoldAscii(unsigned ch)
{
    return (ch >= 'A' && ch <= 'Z') ? ch + ('a' - 'A') : ch;
}

int Compare(std::string_view a, std::string_view b, UINT codePage, bool ignoreCase)
{
    // Resolved once, so that every step of the walk uses the same code page.
    codePage = ResolveCodePage(codePage);
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned ca = MbcsCharAt(a, i, codePage);
        unsigned cb = MbcsCharAt(b, j, codePage);
        if (ignoreCase) {
            ca = FoldAscii(ca);
            cb = FoldAscii(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        i += MbcsCharLength(a, i, codePage);
        j += MbcsCharLength(b, j, codePage);
    }
    // Equal as far as the shorter text goes, so the one with characters left is the greater: AB
    // sorts before ABC.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

template <typename Change> void ChangeAscii(std::string& text, UINT codePage, Change change)
{
    codePage = ResolveCodePage(codePage);
    for (size_t i = 0; i < text.size();) {
        size_t n = MbcsCharLength(text, i, codePage);
        // Only single-byte characters are changed, so a trail byte with the value of a letter is
        // left alone. One byte replaces one byte, which keeps n and the length of the text valid.
        if (n == 1)
            text[i] = static_cast<char>(change(static_cast<unsigned char>(text[i])));
        i += n;
    }
}

} // namespace

int MbsCompare(std::string_view a, std::string_view b, UINT codePage)
{
    return Compare(a, b, codePage, false);
}

int MbsICompare(std::string_view a, std::string_view b, UINT codePage)
{
    return Compare(a, b, codePage, true);
}

void MbsLower(std::string& text, UINT codePage)
{
    ChangeAscii(text, codePage, [](unsigned c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; });
}

void MbsUpper(std::string& text, UINT codePage)
{
    ChangeAscii(text, codePage, [](unsigned c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
}

namespace {

// Unicode of the Mac OS Roman bytes 0x80-0xFF (the published mapping; 0xDB is the euro sign).
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Unicode of the Windows-1252 bytes 0x80-0x9F, 0 for its five unassigned bytes; 0xA0-0xFF are
// the Latin-1 characters of the same value.
constexpr std::array<char16_t, 32> kWesternC1 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

struct FileCharTables {
    std::array<BYTE, 128> toMac{};     // indexed by byte - 0x80
    std::array<BYTE, 128> toWestern{}; // the inverse
};

// Fills toMac in three passes, each taking only bytes the earlier ones left: same character, same
// value, then whatever remains in ascending order. macTaken and mapped record both sides, so no
// byte is used twice.
constexpr FileCharTables BuildFileCharTables()
{
    FileCharTables t;
    std::array<bool, 128> macTaken{};
    std::array<bool, 128> mapped{};
    for (std::size_t b = 0; b < 128; ++b) {
        const char16_t c = b < 0x20 ? kWesternC1[b] : char16_t(0x80 + b);
        // The euro sign, byte 0x80, is found at index 0x5B and gives 0xDB. An unassigned byte has
        // c == 0 and skips the search. kMacRomanHigh must not hold a character twice, or two bytes
        // would be marked as taken for one and the last pass would run out.
        for (std::size_t m = 0; c != 0 && m < 128; ++m) {
            if (kMacRomanHigh[m] == c) {
                t.toMac[b] = BYTE(0x80 + m);
                macTaken[m] = mapped[b] = true;
            }
        }
    }
    // A Mac OS Roman byte not taken yet shows a character Windows-1252 lacks.
    const std::array<bool, 128> foreign = [&] {
        std::array<bool, 128> f{};
        for (std::size_t m = 0; m < 128; ++m)
            f[m] = !macTaken[m];
        return f;
    }();
    for (std::size_t b = 0; b < 128; ++b) {
        // Byte 0xB2, the superscript two, has no Mac OS Roman counterpart, and the Mac OS Roman
        // byte 0xB2 shows a character that Windows-1252 lacks, so it keeps its value.
        if (!mapped[b] && foreign[b]) {
            t.toMac[b] = BYTE(0x80 + b);
            macTaken[b] = mapped[b] = true;
        }
    }
    std::size_t m = 0;
    for (std::size_t b = 0; b < 128; ++b) {
        if (mapped[b])
            continue;
        // Both sides have 128 bytes and are paired one to one, so while a byte is unmapped a free
        // one exists and the search stays in range. m never needs to go back, since everything
        // behind it is taken.
        while (macTaken[m])
            ++m;
        t.toMac[b] = BYTE(0x80 + m);
        macTaken[m] = mapped[b] = true;
    }
    // toMac now holds each value from 0x80 to 0xFF once, so this writes every entry of toWestern
    // exactly once.
    for (std::size_t b = 0; b < 128; ++b)
        t.toWestern[t.toMac[b] - 0x80] = BYTE(0x80 + b);
    return t;
}

constexpr FileCharTables kFileCharTables = BuildFileCharTables();

} // namespace

BYTE MacRomanFromWestern(BYTE byte)
{
    return byte < 0x80 ? byte : kFileCharTables.toMac[byte - 0x80];
}

BYTE WesternFromMacRoman(BYTE byte)
{
    return byte < 0x80 ? byte : kFileCharTables.toWestern[byte - 0x80];
}

// In the English edition 0x80 is written as 0xDB and TextCharFromFile turns it back, which holds
// only if saving and loading run under the same edition.
BYTE FileCharFromText(BYTE byte)
{
    return GetEdition() == Edition::Japanese ? byte : MacRomanFromWestern(byte);
}

BYTE TextCharFromFile(BYTE byte)
{
    return GetEdition() == Edition::Japanese ? byte : WesternFromMacRoman(byte);
}
