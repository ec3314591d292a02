#pragma once

// Font character sets. A text's bytes are in the code page of its font's character set
// (LOGFONTA.lfCharSet), whichever edition reads them: the edition only decides the set a new
// text takes. Text from outside (a drawing exchange file, the clipboard) takes a set that holds
// its characters.

#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"

#include <optional>
#include <string>
#include <string_view>

constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE OEM_CHARSET = 255;

// The code page a character set's bytes are in: 932 for Shift JIS, 1252 for the Latin and the
// symbol sets, 1250, 1251, 1253, 1254 and 1257 for the European ones, the edition's for the
// default set and for a set we draw no stand-in for.
UINT CharSetCodePage(BYTE charSet);

// The set that holds the character, trying `preferred` first, then the edition's, the Latin set,
// the other European sets and Shift JIS; empty when none does.
std::optional<BYTE> CharSetHolding(char32_t ch, BYTE preferred);

// The set that holds every character of the UTF-8 text, in the same order; when none holds them
// all, the one that holds most.
BYTE CharSetForText(std::string_view utf8, BYTE preferred);

// The characters of UTF-8 text one by one; an unreadable byte is U+FFFD. Returns the character at
// pos and moves pos past it.
char32_t NextUtf8Char(std::string_view utf8, std::size_t& pos);

// UTF-8 text as a file in `codePage` holds it: each character the code page lacks as the \U+XXXX
// escape that drawing exchange files read, one beyond U+FFFF, which the escape cannot name, as
// "?". lost, when given, counts the characters written as "?".
std::string EscapedForCodePage(std::string_view utf8, UINT codePage, int* lost = nullptr);

// Adds to `lost` each character of the UTF-8 text that the code page lacks, once.
void AddCharactersNotIn(std::string_view utf8, UINT codePage, std::u32string& lost);

// Messages that name the characters a drawing could not keep, once: 1076 when it is read, 1077
// when it is saved.
constexpr UINT kIdsCharactersNotRead = 1076;
constexpr UINT kIdsCharactersNotSaved = 1077;
// The message with each character shown with its code ("\U0001F600" as "😀 (U+1F600)").
std::string UnkeptCharactersMessage(UINT messageId, std::u32string_view characters);
