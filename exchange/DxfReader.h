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

// Takes the model-space entities of a file one at a time, in file order, paper space left out.
using DxfEntitySink = std::function<void(std::unique_ptr<DxfEntity>)>;

// As ReadDxf, but each model-space entity goes to modelSpace as soon as it is read instead of
// into the database, so a large file's entities are never all held at once. References to a
// missing block reach modelSpace too (the database cannot drop them).
std::unique_ptr<CDxfDatabase> ReadDxf(CFile& file, std::function<void()> onBlock, const DxfEntitySink& modelSpace);

// Reads a file's model space again, once ReadDxf has read the whole file: the header (for the
// text encoding) and the entities, each handed to modelSpace; tables and blocks are passed over.
void ReadDxfModelSpace(CFile& file, std::function<void()> onBlock, const DxfEntitySink& modelSpace);

// The $INSUNITS of the file's header (its first section), 0 when it has none; throws as ReadDxf.
int ReadDxfInsUnits(CFile& file);

// The "\U+XXXX" and "\M+nXXXX" escapes of table names decoded to UTF-8 (bad escapes stay).
std::string DecodeDxfNameEscapes(std::string_view utf8);

// The value of a hexadecimal digit, -1 for any other character.
int DxfHexDigit(char c);
