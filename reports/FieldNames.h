#pragma once

// The display names of the five object-information fields, as Edit Field Names shows and
// changes them: the first is shown only, OK puts all five back.

#include <array>
#include <string>

class CZandrelDoc;

using FieldNames = std::array<std::string, 5>;

FieldNames GetFieldNames(const CZandrelDoc& document);
// The names are saved with the drawing, so it is modified.
void SetFieldNames(CZandrelDoc& document, const FieldNames& names);
