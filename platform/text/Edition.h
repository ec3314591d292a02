#pragma once

// The program ships in an English and a Japanese edition. The edition fixes the language of
// the string table and the ANSI code page in which drawing text is held. The application sets
// it once at start, before any text is read; it is English until then.

#include "platform/WinTypes.h"

using LANGID = WORD;

constexpr LANGID LANG_ENGLISH_US = 1033;
constexpr LANGID LANG_JAPANESE_JP = 1041;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE SHIFTJIS_CHARSET = 128;

enum class Edition { English, Japanese };

void SetEdition(Edition edition);
Edition GetEdition();

// 1033 for English, 1041 for Japanese.
LANGID EditionLanguage();
// The font character set that matches the edition's code page (ANSI_CHARSET or SHIFTJIS_CHARSET).
BYTE EditionCharSet();
// Gives a font the character set of what the keyboard types. Typed text is always stored in
// the edition's code page, so that is the edition's character set.
void SetCharsetFromKeyboard(LOGFONTA& font);
