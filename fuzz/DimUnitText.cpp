// Reads arbitrary typed text as lengths and angles in every unit kind and both editions,
// then writes what was read: nothing may crash, hang or misbehave on huge or odd numbers.

#include "dimensions/units/DimUnit.h"
#include "platform/text/Edition.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The first two bytes choose the settings and the rest is the typed text, so shorter inputs are
// passed over. With 0x8A as the first byte the edition is Japanese, the unit is centimetres (10 %
// 9 = 1) and the scale index is 10.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int codes[] = {
        CDimUnit::kUnitsMillimetres,      CDimUnit::kUnitsCentimetres,
        CDimUnit::kUnitsDecimetres,       CDimUnit::kUnitsMetres,
        CDimUnit::kUnitsFractionalInches, CDimUnit::kUnitsFeetFractionalInches,
        CDimUnit::kUnitsDecimalInches,    CDimUnit::kUnitsFeetDecimalInches,
        CDimUnit::kUnitsDecimalFeet,
    };
    if (size < 2)
        return 0;
    SetEdition((data[0] & 0x80) != 0 ? Edition::Japanese : Edition::English);
    const int code = codes[(data[0] & 0x7F) % 9];
    // Gives -2 to 13, so negative numbers of places are tried as well.
    const std::int16_t places = static_cast<std::int16_t>((data[1] & 0x0F) - 2);
    // High nibbles 0 to 2 are used as they are and the others become -400. The lowest bit of that
    // nibble also serves as the flag passed to SetUnits.
    const std::int16_t angleDisplay = static_cast<std::int16_t>((data[1] >> 4) < 3 ? data[1] >> 4 : -400);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    CDimUnit unit;
    unit.SetUnits(code, (data[1] & 0x10) != 0, places, code == CDimUnit::kUnitsDecimalFeet ? 86 : 72,
                  angleDisplay, places);
    unit.m_scaleIndex = data[0] & 0x0F;

    double value = 0;
    if (unit.ParseLength(text, value)) {
        // A length that was accepted must be finite and within the range of a signed 32-bit
        // integer.
        if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
            std::abort();
        const Fixed length = unit.ValueToFixed({1, 1}, value);
        unit.FormatLength(unit.FixedToValue({1, 1}, length) * unit.m_factor, false);
        unit.FormatValue(value, true);
        unit.FormatArea(value * value);
    }
    Fixed angle = 0;
    if (unit.ParseAngle(text, angle)) {
        // An accepted angle must lie strictly between minus and plus one full turn.
        if (angle <= -IntToFixed(360) || angle >= IntToFixed(360))
            std::abort();
        unit.FormatAngle(angle, false);
        unit.FormatAngleDMS(angle);
    }
    SetEdition(Edition::English);
    return 0;
}
