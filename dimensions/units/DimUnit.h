#pragma once

// Lengths, areas and angles as the user reads and types them, in the drawing's units.
// Converts Fixed document lengths to values in the displayed unit at a layer's scale, formats
// them (metric, decimal feet, decimal inches, feet and decimal inches, fractional inches,
// feet and fractional inches) and reads typed text back with a forgiving syntax that takes
// English input in metric drawings and metric input in English ones.
//
// Texts are bytes in the edition's code page; unit names and marks come from the string
// table. Numbers are written and read in the C locale.

#include "geometry/Fixed.h"
#include "geometry/MeasureScale.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDimUnit {
public:
    enum UnitKind : std::int32_t {
        kMetres = 2,
        kDecimetres = 3,
        kCentimetres = 4,
        kMillimetres = 5,
        kDecimalFeet = 6,
        kDecimalInches = 7,
        kFeetFractionalInches = 8,
        kFeetDecimalInches = 9,
        kFractionalInches = 10,
        kNumberOnly = 11, // decimal output without a unit
    };

    // The document's units setting.
    enum UnitsCode : int {
        kUnitsMillimetres = 0,
        kUnitsCentimetres = 1,
        kUnitsDecimetres = 2,
        kUnitsMetres = 3,
        kUnitsFractionalInches = 0x403,
        kUnitsFeetFractionalInches = 0x404,
        kUnitsDecimalInches = 0x4000,
        kUnitsFeetDecimalInches = 0x4001,
        kUnitsDecimalFeet = 0x4002,
    };

    // From this scale index on, a bare number in a feet-and-inches unit is feet.
    static constexpr std::int32_t kFeetScaleIndex = 10;

    CDimUnit();
    virtual ~CDimUnit();

    // Stores the settings, then sets kind, factor and fraction denominator for the units
    // code; an unknown code keeps them. resolution is the document's resolution code
    // (document units per inch, or per tenth of a foot for decimal feet).
    void SetUnits(int unitsCode, bool hideMetricUnits, std::int16_t places, int resolution,
                  std::int16_t angleDisplay, std::int16_t anglePlaces);
    // SetUnits with the stored hide flag, places and angle settings.
    void ChangeUnits(int unitsCode, int resolution);

    // A Fixed length at the scale first : second as a value in the displayed unit (inches for
    // the inch kinds, feet for decimal feet), and back. A scale with a zero term counts as
    // 1 : 1. ValueToFixed rounds halves away from zero and saturates at the ends of the Fixed range.
    double FixedToValue(const ScaleRatio& scale, Fixed length) const;
    Fixed ValueToFixed(const ScaleRatio& scale, double value) const;
    // The scale at which measures that are to be shown in this unit read their lengths: as
    // the shortest decimal of the displayed unit that the stored Fixed value stands for.
    MeasureScale ShownMeasureScale(const ScaleRatio& scale) const
    {
        return MeasureScale(scale, m_fractionDenominator * m_factor);
    }

    // FormatLength of a value in the displayed unit.
    std::string FormatValue(double value, bool numberOnly) const;
    // A length in document units at drawing scale. With numberOnly, no unit follows the
    // number (feet-and-inch texts keep their inner marks, 3' 4.50).
    std::string FormatLength(double length, bool numberOnly) const;
    // An area in document units squared, with the squared mark.
    std::string FormatArea(double area) const;
    // An angle in degrees by the angle display; with wholeNumber no decimals. An angle that
    // rounds to a whole turn shows as that turn, 0: never 360.000°.
    std::string FormatAngle(Fixed angle, bool wholeNumber) const;
    // value at places (FormatFixedPoint), except that a value that shows as a whole turn
    // either way shows as 0, the same angle: 359.9999 degrees at three places reads 0.000.
    static std::string FormatWithinATurn(double value, double turn, int places, int width = 0);
    // Compact signed degrees, minutes and seconds for angle fields: 10° 0' 5".
    std::string FormatAngleDMS(Fixed angle) const;

    // True when the whole text was read; value (in the displayed unit) is set only then.
    // Values beyond 2147483647 displayed units fail.
    bool ParseLength(std::string_view text, double& value) const;
    // True when the whole text was read; angle is set only then (AngleFromDegrees). Degrees
    // beyond the 32-bit range fail. The drawing's units play no part: every angle field reads
    // its text here.
    static bool ParseAngle(std::string_view text, Fixed& angle);
    // Degrees to the nearest 1/65536 degree, and only then within a turn, the sign kept: an
    // angle within half a step below a whole turn is the turn itself, 0. Not finite: 0.
    static Fixed AngleFromDegrees(double degrees);

    // The squared mark of areas in the edition's code page: superscript two where the code
    // page has one, else a plain 2.
    static const std::string& AreaMark();
    // The marks of radial values and of a symmetric tolerance, from the string table in the
    // edition's code page: the diameter mark (leading or trailing), the radius mark, the
    // plus-minus sign.
    static const std::string& DiameterMark(bool trailing);
    static const std::string& RadiusMark(bool trailing);
    static const std::string& PlusMinusMark();

    std::int32_t m_unitKind = 0;
    // The active layer's scale index (or the document's default); written by the document,
    // read only by the length readers.
    std::int32_t m_scaleIndex = 0;
    bool m_hideMetricUnits = false;
    double m_factor = 1.0; // document units per displayed unit, or per fraction step
    std::int16_t m_fractionDenominator = 1;
    // Decimal places of lengths; for the fractional kinds 0 means whole inches, any other
    // value sixty-fourths.
    std::int16_t m_places = 0;
    // 0 decimal degrees, 1 degrees and minutes, 2 degrees, minutes and seconds; -N user
    // units, N to a full circle.
    std::int16_t m_angleDisplay = 0;
    std::int16_t m_anglePlaces = 0;

private:
    std::string FormatDecimal(double value, int suffixCode) const;
    std::string FormatFractionalInches(double length) const;
    std::string FormatFeetFractionalInches(double length) const;
    std::string FormatFeetDecimalInches(double length) const;
    int Places() const { return m_places < 0 ? 6 : m_places; }
};
