#pragma once

// Text in Windows code pages. Drawing text is held as bytes of the edition's ANSI code page
// (Windows-1252 or the Japanese double-byte code page 932) and converted to UTF-8 or UTF-16
// only where it meets Pango, wx or the file system.
//
// Conversions never fail on bad input: a byte sequence that cannot be read, or a character
// the target cannot hold, becomes U+FFFD when the target is UTF-8 or UTF-16 and '?' when the
// target is a code page. Each unreadable character (a lone byte, a double-byte pair, a UTF-8
// sequence) gives exactly one replacement. Windows-1252's five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so every 1252 byte string survives
// a trip through Unicode unchanged.

#include "platform/text/Edition.h"

#include <optional>
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;        // the edition's ANSI code page
constexpr UINT CP_OEMCP = 1;      // the edition's OEM code page
constexpr UINT CP_THREAD_ACP = 3; // same as CP_ACP: the program has one code page
constexpr UINT CP_OEM_US = 437;
constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_WESTERN = 1252;
constexpr UINT CP_MAC_ROMAN = 10000;
constexpr UINT CP_UTF8 = 65001;

// 1252 for the English edition, 932 for the Japanese one.
UINT GetACP();
// 437 for the English edition, 932 for the Japanese one.
UINT GetOEMCP();
// The code page a code page number stands for: the edition's for CP_ACP, CP_THREAD_ACP and
// CP_OEMCP, any other itself.
UINT ResolveCodePage(UINT codePage);

// True for the code pages above (CP_ACP, CP_OEMCP and CP_THREAD_ACP included), and for those
// that drawings of other programs name: 850, 874, 936, 949, 950, 1250-1258 and 1361 (Johab).
bool IsSupportedCodePage(UINT codePage);

// The code page of a name as drawing exchange files give it ("ANSI_1252", "DOS850", "dos932",
// compared without regard to case); empty for a name we do not know or cannot convert.
std::optional<UINT> CodePageFromName(std::string_view name);

// Converts text between two code pages (either may be CP_UTF8). Empty optional only when a
// code page is not supported.
std::optional<std::string> ConvertText(std::string_view text, UINT fromCodePage, UINT toCodePage);

// Shorthands for the boundary; an unsupported code page gives an empty string.
std::string ToUtf8(std::string_view text, UINT codePage = CP_ACP);
std::string FromUtf8(std::string_view utf8, UINT codePage = CP_ACP);
std::u16string ToUtf16(std::string_view text, UINT codePage = CP_ACP);
std::string FromUtf16(std::u16string_view text, UINT codePage = CP_ACP);
// The bytes of one typed character in the code page: one byte, or two for a double-byte
// character. Empty when the code page cannot hold the character.
std::string CodePageCharFromUnicode(char32_t ch, UINT codePage = CP_ACP);
// The names the drawing code knows the conversions between narrow and wide text by. Names of
// layers and reports are UTF-8 in narrow strings; an unsupported code page gives empty text.
inline std::u16string ToWideString(std::string_view text, UINT codePage)
{
    return ToUtf16(text, codePage);
}
inline std::string ToNarrowString(std::u16string_view text, UINT codePage)
{
    return FromUtf16(text, codePage);
}
inline std::string ToUtf8String(std::u16string_view text)
{
    return FromUtf16(text, CP_UTF8);
}

// Double-byte structure. Only 932 has lead bytes (0x81-0x9F, 0xE0-0xFC); single-byte code pages
// and UTF-8 have none.
bool IsDBCSLeadByteEx(UINT codePage, BYTE byte);
bool IsDBCSLeadByte(BYTE byte);

// Bytes of the character that starts at pos: 2 for a lead byte followed by a byte other than
// NUL or a line feed (a lead byte before either, from a damaged file, stands alone: the line
// feed still ends its line), otherwise 1; 0 at or past the end.
size_t MbcsCharLength(std::string_view text, size_t pos, UINT codePage = CP_ACP);
// The length of the longest start of the text that holds only whole characters and at most
// maxBytes bytes: a cut there never leaves half of a double-byte character.
size_t MbcsPrefixLength(std::string_view text, size_t maxBytes, UINT codePage = CP_ACP);
// The character at pos as one code: the byte, or lead * 256 + trail for a double-byte character.
// 0 at or past the end.
unsigned MbcsCharAt(std::string_view text, size_t pos, UINT codePage = CP_ACP);

// White space as the multibyte run-time sees it: tab, line feed, vertical tab, form feed,
// carriage return and space, plus the double-byte space 0x8140 in code page 932.
bool IsMbcsSpace(unsigned ch, UINT codePage = CP_ACP);

// Compare character by character (double-byte characters as lead * 256 + trail, so they are
// never split); negative, 0 or positive. The case-insensitive form folds only the ASCII
// letters A-Z (to lower case) and leaves every double-byte character as it is.
int MbsCompare(std::string_view a, std::string_view b, UINT codePage = CP_ACP);
int MbsICompare(std::string_view a, std::string_view b, UINT codePage = CP_ACP);

// ASCII-only case change that steps over double-byte characters whole.
void MbsLower(std::string& text, UINT codePage = CP_ACP);
void MbsUpper(std::string& text, UINT codePage = CP_ACP);

// The character tables of the big-endian drawing files. Writing maps Windows-1252 to Mac OS
// Roman by the published mapping for every character both sets have; a byte whose character
// Mac OS Roman lacks keeps its value when that Mac OS Roman byte's own character is one
// Windows-1252 lacks (so older files read the same), and is otherwise paired, in ascending
// order, with the remaining Mac OS Roman bytes Windows-1252 cannot show. The writing table is
// thus a bijection on 0x80-0xFF and reading is its exact inverse: every byte survives a save
// and a load. Bytes below 0x80 pass unchanged.
BYTE MacRomanFromWestern(BYTE byte);
BYTE WesternFromMacRoman(BYTE byte);
// The tables as the edition applies them to the strings of those files: the pair above in the
// English edition, none in the Japanese edition (they would corrupt double-byte text).
BYTE FileCharFromText(BYTE byte);
BYTE TextCharFromFile(BYTE byte);
