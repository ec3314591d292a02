#pragma once

// The header variables as data: each variable's name, how it is stored and the releases that
// store it, in file order. Handles sit among the values before R2007, so one cursor walks them
// all; from R2007 on texts and handles lie in streams of their own after the values. The walk
// keeps every value; writers use the same table.

#include "exchange/dwg/DwgBitCursor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class DwgBitType : std::uint8_t { B, BS, BL, BLL, BD, ThreeBD, TwoRD, RC, T, H, CMC };

// Release masks of the table.
constexpr std::uint8_t kDwgR13 = 1, kDwgR14 = 2, kDwgR2000 = 4, kDwgR2004 = 8, kDwgR2007 = 16, kDwgR2010 = 32,
                       kDwgR2013 = 64, kDwgR2018 = 128;

struct DwgHeaderVariable {
    const char* name;
    DwgBitType type;
    std::uint8_t releases;
    // Stored only when the plot style type (CEPSNTYPE) read before is 3, "by handle".
    bool onlyForPlotStyleHandle = false;
};

// The table, in file order.
std::span<const DwgHeaderVariable> DwgHeaderTable();
// The mask bit of a release.
std::uint8_t DwgReleaseMask(DwgVersion version);

struct DwgHeaderValue {
    const DwgHeaderVariable* variable = nullptr;
    double number = 0; // B, BS, BL, BD, RC and a colour's index
    DwgPoint3 point;   // ThreeBD, TwoRD
    std::string text;  // T, in the file's code page
    DwgHandleRef handle;
};

struct DwgHeader {
    std::vector<DwgHeaderValue> values;
    // What was left of the section after the last variable: the padding to a byte (from R2007
    // on, what the values left before their texts).
    std::uint64_t bitsLeft = 0;

    // The value of a variable this release stores; null otherwise.
    const DwgHeaderValue* Find(std::string_view name) const;
    // A handle variable's handle; nullopt when absent.
    std::optional<std::uint64_t> Handle(std::string_view name) const;
};

// Reads every variable of the cursor's release in table order; from R2007 on the cursor starts
// at the data's size in bits, from which the three streams are found. Throws "The DWG file is
// damaged near byte N." when a value runs past the section.
DwgHeader ReadDwgHeader(CDwgBitCursor cursor);
// The unit the header's INSUNITS names (as a DXF header's $INSUNITS), 0 when it has none.
int DwgInsUnits(const DwgHeader& header);
