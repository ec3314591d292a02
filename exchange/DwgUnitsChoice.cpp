/*
 * Settles how many drawing units of an imported DWG or DXF file make a foot or a metre. A unit
 * code read from the file's header is looked up in a table and, when known, fills the edit text
 * and the choice; otherwise the defaults of 12 per foot or 1000 per metre stand. The choice
 * buttons and the final acceptance both parse the text again, so the text is the only place the
 * value is kept. Failures to read a header give no unit rather than an error.
 */
#include "exchange/DwgUnitsChoice.h"

#include "document/DocUserInteraction.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/files/File.h"
#include "platform/text/StringTable.h"
#include "platform/text/TrimBlanks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

namespace {

// The whole text as a number, in the C locale; nothing when it is not one.
std::optional<double> ParseNumber(std::string_view s)
{
    s = TrimBlanks(s);
    // std::from_chars takes no leading plus sign, so it is removed here.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A number must use up all of the text: "12 ft" and "1,5" are refused, and so is a value too
    // large for a double.
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::string FormatValue(double value)
{
    char buffer[64];
    // Fifteen significant digits without trailing zeros: 12 becomes "12" and a third becomes
    // "0.333333333333333".
    std::snprintf(buffer, sizeof buffer, "%.*g", 15, value);
    return buffer;
}

} // namespace

CDwgUnitsChoice::CDwgUnitsChoice(bool englishUnits, const std::optional<DwgFileUnit>& fileUnit)
    : text(FormatValue(englishUnits ? 12.0 : 1000.0)), choice(englishUnits ? kPerFoot : kPerMetre)
{
    // The file's unit overrides both defaults, whatever units the drawing uses: a centimetre file
    // gives "100" per metre even in an English drawing.
    if (fileUnit) {
        text = FormatValue(fileUnit->units.unitsValue);
        choice = fileUnit->units.perMetre ? kPerMetre : kPerFoot;
    }
}

std::optional<DwgFileUnit> DwgFileUnitOf(int insUnits)
{
    struct Unit {
        int code;
        const char* name;
        double value;
        bool perMetre;
    };
    // The value is how many of the unit make one foot, or one metre when perMetre is set. A mile
    // is 5280 feet, so one foot is 1/5280 of it.
    static constexpr Unit kUnits[] = {
        {1, "inch", 12, false},           {2, "foot", 1, false},
        {3, "mile", 1.0 / 5280, false},   {4, "millimetre", 1000, true},
        {5, "centimetre", 100, true},     {6, "metre", 1, true},
        {7, "kilometre", 0.001, true},    {8, "microinch", 12e6, false},
        {9, "mil", 12000, false},         {10, "yard", 1.0 / 3, false},
        {11, "angstrom", 1e10, true},     {12, "nanometre", 1e9, true},
        {13, "micrometre", 1e6, true},    {14, "decimetre", 10, true},
        {15, "decametre", 0.1, true},     {16, "hectometre", 0.01, true},
    };
    for (const Unit& unit : kUnits)
        if (unit.code == insUnits)
            return DwgFileUnit{unit.name, DwgUnits{unit.value, unit.perMetre}};
    return std::nullopt;
}

std::optional<DwgFileUnit> ReadDxfFileUnit(const std::string& path)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return std::nullopt;
        return DwgFileUnitOf(ReadDxfInsUnits(file));
    } catch (const CException&) {
        return std::nullopt;
    }
}

std::optional<DwgFileUnit> ReadDwgFileUnit(const std::string& path)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
            return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.GetLength()));
        // A short read gives no unit, so the parser sees complete files only.
        if (file.Read(bytes.data(), bytes.size()) != bytes.size())
            return std::nullopt;
        return DwgFileUnitOf(ReadDwgInsUnits(std::move(bytes)));
    } catch (const CException&) {
        return std::nullopt;
    } catch (const CDwgProtectedError&) {
        return std::nullopt; // the import says so
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

double CDwgUnitsChoice::ReadValue(const std::string& edit)
{
    // The 0 for unreadable text equals neither default, so the buttons leave such text alone.
    return ParseNumber(edit).value_or(0.0);
}

void CDwgUnitsChoice::ChoosePerFoot()
{
    choice = kPerFoot;
    // The number is compared, not the text, so "1000.0" counts as the default too.
    if (ReadValue(text) == 1000.0)
        text = FormatValue(12.0);
}

void CDwgUnitsChoice::ChoosePerMetre()
{
    choice = kPerMetre;
    if (ReadValue(text) == 12.0)
        text = FormatValue(1000.0);
}

std::optional<DwgUnits> CDwgUnitsChoice::Accept(CDocUserInteraction& user) const
{
    const std::optional<double> value = ParseNumber(text);
    // The parser accepts "inf" and "nan", and NaN would also slip through the test for values up
    // to 0, hence the finite test first. "abc" gets the first message, "-5" the second.
    if (!value || !std::isfinite(*value)) {
        user.ShowMessage(kIdsEnterNumber, LoadString(kIdsEnterNumber));
        return std::nullopt;
    }
    if (*value <= 0) {
        user.ShowMessage(kIdsValueAboveZero, LoadString(kIdsValueAboveZero));
        return std::nullopt;
    }
    return DwgUnits{*value, choice == kPerMetre};
}
