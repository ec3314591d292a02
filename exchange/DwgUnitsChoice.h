#pragma once

// What the DWG Units dialog decides before a DWG or DXF drawing is imported: how many of the
// file's units make a foot or a metre. The dialog window binds its edit and radio buttons to
// this; the logic lives here so that it is the same wherever it is asked.

#include "document/ForeignFormats.h"
#include "platform/WinTypes.h"

#include <optional>
#include <string>

class CDocUserInteraction;

// The messages of a units value that is not a number, or not above 0.
constexpr UINT kIdsEnterNumber = 61713;
constexpr UINT kIdsValueAboveZero = 41210;

class CDwgUnitsChoice {
public:
    static constexpr int kPerFoot = 0;
    static constexpr int kPerMetre = 1;

    // 12 per foot for a drawing in English units, else 1000 per metre; the file's own unit when
    // its header names one.
    explicit CDwgUnitsChoice(bool englishUnits, const std::optional<DwgFileUnit>& fileUnit = std::nullopt);

    // The radio buttons: the default of the other choice in the edit becomes this choice's
    // default (1000 per metre becomes 12 per foot and back); any other value stays as typed.
    void ChoosePerFoot();
    void ChoosePerMetre();

    // OK: the value when it is a number above 0. Otherwise the user is told why ("Enter a
    // number." or "Value should be greater than zero") and nothing comes back, the dialog
    // staying open on the edit.
    std::optional<DwgUnits> Accept(CDocUserInteraction& user) const;

    // The edit's text read as the buttons read it: blanks and tabs around a decimal number;
    // anything else counts as 0.
    static double ReadValue(const std::string& text);

    std::string text; // the edit
    int choice = kPerFoot;
};

// The unit of a $INSUNITS code (1 inches, 4 millimetres, ...); nothing for 0 (none named), the
// astronomical units and any unknown code.
std::optional<DwgFileUnit> DwgFileUnitOf(int insUnits);

// The unit a DXF file's header names; nothing when it names none or cannot be read (the import
// then says what is wrong with the file).
std::optional<DwgFileUnit> ReadDxfFileUnit(const std::string& path);
// The same of a DWG file's header.
std::optional<DwgFileUnit> ReadDwgFileUnit(const std::string& path);
