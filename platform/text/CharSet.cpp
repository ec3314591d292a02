/*
 * Chooses font character sets for Unicode text and handles the characters a code page cannot hold.
 * NextUtf8Char drives the loops over UTF-8 text, and CodePageCharFromUnicode decides whether a
 * character fits: an empty result means that it does not. The set searches share ForEachCandidate
 * and thus one order of preference; the remaining functions escape, collect or list what does not
 * fit.
 */
#include "platform/text/CharSet.h"

#include "platform/text/StringTable.h"

#include <array>
#include <cstdio>

namespace {

constexpr BYTE kHebrewCharSet = 177;
constexpr BYTE kArabicCharSet = 178;

// The sets an outside text may take: each has a Windows code page and an installed face that
// draws its characters. Shift JIS, which holds Greek and Cyrillic letters too, comes last, so
// that a European text takes the European face of its own set.
constexpr std::array<BYTE, 7> kOutsideSets = {ANSI_CHARSET,    EASTEUROPE_CHARSET, RUSSIAN_CHARSET,
                                              GREEK_CHARSET,   TURKISH_CHARSET,    BALTIC_CHARSET,
                                              SHIFTJIS_CHARSET};

bool Holds(BYTE charSet, char32_t ch)
{
    return ch < 0x80 || !CodePageCharFromUnicode(ch, CharSetCodePage(charSet)).empty();
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
        return;
    }
    static constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};
    // Counts the bytes after the lead, six bits each. U+20AC has two: the lead is 0xE0 | 2 = 0xE2,
    // then come 0x82 and 0xAC.
    const int trail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    out += char(kLead[trail] | (c >> (6 * trail)));
    for (int i = trail - 1; i >= 0; --i)
        out += char(0x80 | ((c >> (6 * i)) & 0x3F));
}

// Stops as soon as visit returns true. A set can come up twice, as the preferred one and again in
// the list, so visit must tolerate repeats.
template <typename Visit> void ForEachCandidate(BYTE preferred, Visit visit)
{
    if (visit(preferred))
        return;
    if (visit(EditionCharSet()))
        return;
    for (BYTE set : kOutsideSets)
        if (visit(set))
            return;
}

} // namespace

UINT CharSetCodePage(BYTE charSet)
{
    switch (charSet) {
    case ANSI_CHARSET:
    case SYMBOL_CHARSET:
        return CP_WESTERN;
    case SHIFTJIS_CHARSET:
        return CP_SHIFT_JIS;
    case EASTEUROPE_CHARSET:
        return 1250;
    case RUSSIAN_CHARSET:
        return 1251;
    case GREEK_CHARSET:
        return 1253;
    case TURKISH_CHARSET:
        return 1254;
    case kHebrewCharSet:
        return 1255;
    case kArabicCharSet:
        return 1256;
    case BALTIC_CHARSET:
        return 1257;
    case OEM_CHARSET:
        return GetOEMCP();
    default:
        return GetACP();
    }
}

std::optional<BYTE> CharSetHolding(char32_t ch, BYTE preferred)
{
    std::optional<BYTE> found;
    ForEachCandidate(preferred, [&](BYTE set) {
        if (Holds(set, ch))
            found = set;
        return found.has_value();
    });
    return found;
}

BYTE CharSetForText(std::string_view utf8, BYTE preferred)
{
    BYTE best = preferred;
    std::size_t bestHeld = 0;
    ForEachCandidate(preferred, [&](BYTE set) {
        std::size_t held = 0, count = 0;
        for (std::size_t pos = 0; pos < utf8.size(); ++count)
            held += Holds(set, NextUtf8Char(utf8, pos)) ? 1 : 0;
        // Only a higher count replaces the best, so on a tie the earlier set stays, and the
        // preferred one stays when no set holds anything. Empty text ends at the first visit with
        // the preferred set.
        if (count == 0 || held > bestHeld) {
            best = set;
            bestHeld = held;
        }
        return held == count;
    });
    return best;
}

// pos must be inside the text. Each call moves it by at least one byte, so the callers' loops end
// even on malformed input.
char32_t NextUtf8Char(std::string_view utf8, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + length > utf8.size()) {
        ++pos;
        return lead < 0x80 ? lead : U'\uFFFD';
    }
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Only the lead is skipped, so a readable character after it survives: C3 41 gives
            // U+FFFD, then 'A'.
            ++pos;
            return U'\uFFFD';
        }
        ch = (ch << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return ch;
}

std::string EscapedForCodePage(std::string_view utf8, UINT codePage, int* lost)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = NextUtf8Char(utf8, pos);
        if (ch < 0x80) {
            out += char(ch);
            continue;
        }
        const std::string bytes = CodePageCharFromUnicode(ch, codePage);
        if (!bytes.empty()) {
            out += bytes;
        } else if (ch <= 0xFFFF) {
            // Exactly enough for the seven characters of the escape and the terminating zero; the
            // test for 0xFFFF above keeps the code to four digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(ch));
            out += escape;
        } else {
            out += '?';
            // Added to the caller's figure, not reset, so one counter can run over several texts.
            if (lost != nullptr)
                ++*lost;
        }
    }
    return out;
}

void AddCharactersNotIn(std::string_view utf8, UINT codePage, std::u32string& lost)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = NextUtf8Char(utf8, pos);
        // The search keeps the list free of duplicates across calls too, in order of first
        // appearance.
        if (ch >= 0x80 && CodePageCharFromUnicode(ch, codePage).empty() &&
            lost.find(ch) == std::u32string::npos)
            lost.push_back(ch);
    }
}

std::string UnkeptCharactersMessage(UINT messageId, std::u32string_view characters)
{
    std::string list;
    for (const char32_t ch : characters) {
        if (!list.empty())
            list += ", ";
        char code[16];
        // Codes are padded to four digits, so U+E9 appears as "U+00E9", while longer ones keep all
        // their digits.
        std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
        AppendUtf8(list, ch);
        list += std::string(" (") + code + ")";
    }
    std::string text = LoadString(messageId);
    // A message without the mark is returned unchanged, without the list.
    if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
        text.replace(mark, 2, list);
    return text;
}
