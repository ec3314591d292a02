#pragma once

// A string of the program's string table (UTF-8) as a wx string, for labels and titles.

#include "platform/WinTypes.h"
#include "platform/text/StringTable.h"

#include <wx/string.h>

inline wxString LoadWxString(UINT id)
{
    return wxString::FromUTF8(LoadString(id));
}
