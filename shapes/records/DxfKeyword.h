#pragma once

// The fixed DXF vocabulary: every section, table, header-variable and entity word that the
// DXF writers put into a file is looked up here by kind and code.

#include <string>

// Keyword kinds and the code of each kind's first entry.
constexpr int kDxfHeaderWords = 1; // header variables and section frame, codes 101..241
constexpr int kDxfTableWords = 2;  // table names, codes 501..513
constexpr int kDxfEntityWords = 4; // entity words, codes 601..627
constexpr int kDxfLineTypes = 5;   // line-type names, code 701

// Codes the shape writers use.
constexpr int kDxfArc = 601;
constexpr int kDxfCircle = 605;
constexpr int kDxfLine = 609;
constexpr int kDxfPolyline = 614;
constexpr int kDxfText = 616;
constexpr int kDxfVertex = 619;
constexpr int kDxfSeqEnd = 625;
constexpr int kDxfLType = 505;

// Replaces *out with the keyword of that code and kind. An unknown kind, or a code outside
// its kind's table, gives the empty string.
void GetDxfKeyword(int code, std::string* out, int kind);
