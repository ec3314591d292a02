#include "platform/wx/UserLocale.h"

#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>

void UseUserLocaleForToolkitTexts()
{
    // wx keeps GTK from taking the locale at start-up. Only the words and the character set
    // are the user's: GTK looks its words up under LC_MESSAGES whenever it builds a dialog,
    // so setting them now is early enough, and numbers, dates and sorting keep the C
    // locale the files and fields are written in.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    // wx's own words (a message box's Yes and No, the stock labels) come from its catalog
    // for the user's language. wxLocale is not used: it would also set LC_NUMERIC and make
    // wx write numbers with the user's decimal separator.
    auto* translations = new wxTranslations;
    translations->SetLanguage(wxLANGUAGE_DEFAULT);
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
}
