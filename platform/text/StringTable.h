#pragma once

// The program's string resources, compiled in from resources/strings/. Texts are UTF-8;
// callers that hold text in the ANSI code page convert with FromUtf8.

#include "platform/text/Edition.h"

#include <span>
#include <string>

struct StringEntry {
    UINT id;
    const char* text;
};

// The text of string id in the edition's language; empty when there is none.
std::string LoadString(UINT id);
// Same, false when the id has no text (an empty text is still found).
bool LoadString(UINT id, std::string& text);
// For a given language: Japanese (1041) takes each text it lacks from English; every other
// language reads English.
bool LoadString(UINT id, LANGID language, std::string& text);

// The compiled-in table of a language, sorted by id; empty for a language without one.
std::span<const StringEntry> StringTableOf(LANGID language);
// Binary search in a sorted table; nullptr when id is absent.
const char* FindString(std::span<const StringEntry> table, UINT id);
