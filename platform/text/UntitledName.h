#pragma once

#include <string>

// The title of a new document: "Untitled-1", "Untitled-2", ... in the English edition, as ANSI
// code-page text. One counter numbers every kind of new document (drawings and symbol
// libraries alike) for the whole run.
std::string NextUntitledName();
