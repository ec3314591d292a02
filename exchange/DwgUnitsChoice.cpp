#include "exchange/DwgUnitsChoice.h"

#include "document/DocUserInteraction.h"
#include "platform/text/StringTable.h"
#include "platform/text/TrimBlanks.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The whole text as a number, in the C locale; nothing when it is not one.
std::optional<double> ParseNumber(std::string_view s)
{
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::string FormatValue(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", 15, value);
    return buffer;
}

} // namespace

CDwgUnitsChoice::CDwgUnitsChoice(bool englishUnits)
    : text(FormatValue(englishUnits ? 12.0 : 1000.0)), choice(englishUnits ? kPerFoot : kPerMetre)
{
}

double CDwgUnitsChoice::ReadValue(const std::string& edit)
{
    return ParseNumber(edit).value_or(0.0);
}

void CDwgUnitsChoice::ChoosePerFoot()
{
    choice = kPerFoot;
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
