/*
 * Keeps the edition in one atomic global that starts as English. The language, character set and
 * font functions read it at each call, so they follow a later SetEdition.
 */
#include "platform/text/Edition.h"

#include <atomic>

namespace {

std::atomic<Edition> g_edition{Edition::English};

} // namespace

void SetEdition(Edition edition)
{
    g_edition.store(edition, std::memory_order_relaxed);
}

Edition GetEdition()
{
    return g_edition.load(std::memory_order_relaxed);
}

LANGID EditionLanguage()
{
    return GetEdition() == Edition::Japanese ? LANG_JAPANESE_JP : LANG_ENGLISH_US;
}

BYTE EditionCharSet()
{
    return GetEdition() == Edition::Japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
}

void SetCharsetFromKeyboard(LOGFONTA& font)
{
    font.lfCharSet = EditionCharSet();
}
