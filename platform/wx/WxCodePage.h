#pragma once

// Text in the edition's code page, as drawings and documents hold it, shown in and read back from
// wx controls (which hold Unicode).

#include "platform/text/CodePage.h"

#include <wx/string.h>

#include <string>

inline wxString CodePageToWx(const std::string& text)
{
    return wxString::FromUTF8(ToUtf8(text));
}

inline std::string WxToCodePage(const wxString& text)
{
    return FromUtf8(text.utf8_string());
}
