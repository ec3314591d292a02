#pragma once

#include <string>

// The title of a new document: "Untitled-1", "Untitled-2", ... in the English edition, as ANSI
// code-page text. One counter numbers every kind of new document (drawings and symbol
// libraries alike) for the whole run.
std::string NextUntitledName();
// The next number of that counter alone, for a title kept in UTF-8 ("Untitled-" and it).
int NextUntitledNumber();
