/*
 * Looks a text up by id with a binary search, first in the wanted language's table and then in the
 * English one; the shorter overloads end in the one that takes a language.
 */
#include "platform/text/StringTable.h"

#include <algorithm>

const char* FindString(std::span<const StringEntry> table, UINT id)
{
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const StringEntry& e, UINT value) { return e.id < value; });
    // lower_bound stops at the first id not below the wanted one, which for an absent id is a
    // larger id or the end.
    return (it != table.end() && it->id == id) ? it->text : nullptr;
}

bool LoadString(UINT id, LANGID language, std::string& text)
{
    const char* found = nullptr;
    if (language != LANG_ENGLISH_US)
        found = FindString(StringTableOf(language), id);
    if (!found)
        found = FindString(StringTableOf(LANG_ENGLISH_US), id);
    if (!found)
        return false;
    text = found;
    return true;
}

bool LoadString(UINT id, std::string& text)
{
    return LoadString(id, EditionLanguage(), text);
}

std::string LoadString(UINT id)
{
    std::string text;
    LoadString(id, text);
    return text;
}
