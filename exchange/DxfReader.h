#pragma once

// Reading a DXF file, ASCII or binary, into a CDxfDatabase.

#include "exchange/DxfDatabase.h"
#include "exchange/DxfTokenizer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CFile;

// Reads the whole file from its current position. Throws CDxfReadError for a damaged,
// truncated or foreign file (a DWG file gets its own message); onBlock runs after each block
// of CDxfTokenizer::kBlockSize bytes is read and may throw to abandon the read.
std::unique_ptr<CDxfDatabase> ReadDxf(CFile& file, std::function<void()> onBlock = {});

// The "\U+XXXX" and "\M+nXXXX" escapes of table names decoded to UTF-8 (bad escapes stay).
std::string DecodeDxfNameEscapes(std::string_view utf8);

// The value of a hexadecimal digit, -1 for any other character.
int DxfHexDigit(char c);
