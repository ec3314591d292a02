#pragma once

// Layer names as DXF table names. The document holds any UTF-8 name; a DXF file holds names
// in its declared code page, and other programs refuse names with certain characters and
// treat names that differ only in case as one layer.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// Each name converted from UTF-8 to the code page (a character it lacks as a \U+XXXX escape,
// one beyond U+FFFF as "?", gathered in lost when given), with the characters
// < > / \ " : ; ? * | = ` made "_" and control characters made blanks, an empty name made "_",
// and then made unique, regardless of case, by "_2", "_3", ... in the order given.
std::vector<std::string> MakeDxfLayerNames(const std::vector<std::string>& utf8Names, UINT codePage,
                                           std::u32string* lost = nullptr);
