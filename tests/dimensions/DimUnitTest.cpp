#include "dimensions/units/DimUnit.h"
#include "geometry/Angle.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

namespace {

constexpr int kMm = CDimUnit::kUnitsMillimetres;
constexpr int kCm = CDimUnit::kUnitsCentimetres;
constexpr int kFracIn = CDimUnit::kUnitsFractionalInches;
constexpr int kFtFracIn = CDimUnit::kUnitsFeetFractionalInches;
constexpr int kDecIn = CDimUnit::kUnitsDecimalInches;
constexpr int kFtDecIn = CDimUnit::kUnitsFeetDecimalInches;
constexpr int kDecFt = CDimUnit::kUnitsDecimalFeet;

CDimUnit MakeUnit(int code, std::int16_t places = 2, bool hide = false, int resolution = 72,
                  std::int16_t angleDisplay = 0, std::int16_t anglePlaces = 2)
{
    CDimUnit unit;
    unit.SetUnits(code, hide, places, resolution, angleDisplay, anglePlaces);
    return unit;
}

// Degree, minute and second marks of the English edition's code page.
const std::string kDeg = "\xB0";

class DimUnitTest : public testing::Test {
protected:
    void TearDown() override { SetEdition(Edition::English); }
};

TEST_F(DimUnitTest, SetUnitsSetsKindFactorAndDenominator)
{
    struct Case {
        int code;
        int resolution;
        std::int32_t kind;
        double factor;
        std::int16_t denominator;
    };
    const Case cases[] = {
        {kMm, 28, 5, 2.8, 1},
        {kCm, 28, 4, 28, 1},
        {CDimUnit::kUnitsDecimetres, 28, 3, 280, 1},
        {CDimUnit::kUnitsMetres, 28, 2, 2800, 1},
        {kFracIn, 72, 10, 72.0 / 64, 64},
        {kFtFracIn, 72, 8, 72.0 / 64, 64},
        {kDecIn, 72, 7, 72, 1},
        {kFtDecIn, 72, 9, 72, 1},
        {kDecFt, 72, 6, 864, 1},
        {kDecFt, 86, 6, 860, 1},
        {kMm, 72, 5, 2.8, 1}, // metric factors do not follow the resolution
    };
    for (const Case& c : cases) {
        const CDimUnit unit = MakeUnit(c.code, 2, false, c.resolution);
        EXPECT_EQ(unit.m_unitKind, c.kind) << "code " << c.code;
        EXPECT_DOUBLE_EQ(unit.m_factor, c.factor) << "code " << c.code;
        EXPECT_EQ(unit.m_fractionDenominator, c.denominator) << "code " << c.code;
    }

    // An unknown code stores the settings but keeps kind, factor and denominator.
    CDimUnit unit = MakeUnit(kFracIn);
    unit.SetUnits(0x4005, true, 3, 86, 1, 0);
    EXPECT_EQ(unit.m_unitKind, 10);
    EXPECT_DOUBLE_EQ(unit.m_factor, 72.0 / 64);
    EXPECT_EQ(unit.m_fractionDenominator, 64);
    EXPECT_TRUE(unit.m_hideMetricUnits);
    EXPECT_EQ(unit.m_places, 3);
    EXPECT_EQ(unit.m_angleDisplay, 1);

    // ChangeUnits keeps the stored settings.
    unit.ChangeUnits(kMm, 28);
    EXPECT_EQ(unit.m_unitKind, 5);
    EXPECT_TRUE(unit.m_hideMetricUnits);
    EXPECT_EQ(unit.m_places, 3);
}

TEST_F(DimUnitTest, FixedValueConversionFollowsUnitAndScale)
{
    const CDimUnit inches = MakeUnit(kDecIn);
    EXPECT_DOUBLE_EQ(inches.FixedToValue({1, 1}, IntToFixed(72)), 1.0);
    EXPECT_DOUBLE_EQ(inches.FixedToValue({1, 48}, IntToFixed(18)), 12.0); // quarter inch to the foot
    EXPECT_EQ(inches.ValueToFixed({1, 48}, 12.0), IntToFixed(18));

    const CDimUnit fractional = MakeUnit(kFracIn);
    EXPECT_DOUBLE_EQ(fractional.FixedToValue({1, 1}, IntToFixed(36)), 0.5);
    EXPECT_EQ(fractional.ValueToFixed({1, 1}, 0.5), IntToFixed(36));

    const CDimUnit mm = MakeUnit(kMm);
    EXPECT_DOUBLE_EQ(mm.FixedToValue({1, 100}, IntToFixed(28)), 1000.0);
    // + 0.5 and truncation toward zero: a third of a raw unit rounds down, two thirds up.
    EXPECT_EQ(mm.ValueToFixed({1, 1}, 1.0 / 2.8 / 65536 / 3), 0);
    EXPECT_EQ(mm.ValueToFixed({1, 1}, 2.0 / 2.8 / 65536 / 3), 1);
}

// A stored length is a step of 1/65536 of a point on the page, coarser than a value's last
// decimals at a reduced scale: it reads as the value of fewest decimals that is stored as it.
TEST_F(DimUnitTest, AStoredLengthReadsAsItsRoundestValue)
{
    const ScaleRatio oneToFifty{1, 50};
    const CDimUnit cm = MakeUnit(kCm), mm = MakeUnit(kMm, 4);
    const Fixed stored = cm.ValueToFixed(oneToFifty, 340.0);
    EXPECT_EQ(mm.FormatValue(mm.FixedToValue(oneToFifty, stored), false), "3400.0000 mm");
    // Typed negative, the same steps the other side of zero.
    EXPECT_EQ(cm.ValueToFixed(oneToFifty, -340.0), -stored);
    EXPECT_EQ(mm.FormatValue(mm.FixedToValue(oneToFifty, cm.ValueToFixed(oneToFifty, -340.0)), false),
              "-3400.0000 mm");
    // The next step is no round value: it keeps its decimals, and each reads back as itself.
    EXPECT_EQ(mm.FormatValue(mm.FixedToValue(oneToFifty, stored + 1), false), "3400.0002 mm");
    for (const ScaleRatio scale : {ScaleRatio{1, 1}, oneToFifty, ScaleRatio{1, 3}, ScaleRatio{3, 1}})
        for (const double value : {340.0, 12.345, 0.1, 100.25}) {
            for (const CDimUnit* unit : {&cm, &mm})
                EXPECT_EQ(unit->FixedToValue(scale, unit->ValueToFixed(scale, value)), value)
                    << value << " at " << scale.first << " : " << scale.second;
            for (const Fixed near : {stored - 1, stored + 1})
                EXPECT_EQ(mm.ValueToFixed(scale, mm.FixedToValue(scale, near)), near);
        }
}

// A value typed into a length field (parsed, stored at the layer's scale) reads back as typed,
// either side of zero, in every unit and at every scale; an angle typed into an angle field too.
TEST_F(DimUnitTest, TypedLengthsAndAnglesReadBackAsTyped)
{
    const CDimUnit units[] = {
        MakeUnit(kMm, 4),     MakeUnit(kCm, 2),           MakeUnit(CDimUnit::kUnitsMetres, 3),
        MakeUnit(kDecIn, 3),  MakeUnit(kFtDecIn, 2),      MakeUnit(kDecFt, 2),
        MakeUnit(kFracIn, 2), MakeUnit(kMm, 2, false, 28)};
    const ScaleRatio scales[] = {{1, 1}, {1, 50}, {1, 3}, {3, 1}, {1, 48}, {1, 1000}};
    const double values[] = {340, 12.34, 0.1, 1.5, 2.5, 1234.5, 0.05};
    for (const CDimUnit& unit : units)
        for (const ScaleRatio& scale : scales)
            for (const double magnitude : values)
                for (const double value : {magnitude, -magnitude}) {
                    const std::string typed = unit.FormatValue(value, false);
                    double parsed = 0;
                    ASSERT_TRUE(unit.ParseLength(typed, parsed)) << typed;
                    const Fixed stored = unit.ValueToFixed(scale, parsed);
                    if (stored == INT32_MAX || stored == INT32_MIN)
                        continue; // beyond the page at this scale
                    EXPECT_EQ(unit.FormatValue(unit.FixedToValue(scale, stored), false), typed)
                        << "at " << scale.first << " : " << scale.second << ", unit " << unit.m_unitKind;
                }

    // Angles typed in decimal degrees at the shown places, and in degrees, minutes and seconds.
    for (const std::int16_t places : {std::int16_t(2), std::int16_t(4)}) {
        const CDimUnit unit = MakeUnit(kDecIn, 2, false, 72, 0, places);
        for (const double degrees : {0.3, 12.34, 45.67, 359.99, 0.07}) {
            for (const double value : {degrees, -degrees}) {
                char typed[32];
                std::snprintf(typed, sizeof typed, "%.*f", places, value);
                Fixed angle = 0;
                ASSERT_TRUE(unit.ParseAngle(typed, angle)) << typed;
                EXPECT_EQ(unit.FormatAngle(angle, false), typed + kDeg);
            }
        }
    }
    const CDimUnit unit = MakeUnit(kDecIn);
    for (const auto& [typed, shown] : {std::pair{"12 30 15", "12" + kDeg + " 30' 15\""},
                                       {"-12 30 15", "-12" + kDeg + " 30' 15\""},
                                       {"0 0 1", std::string(" 1\"")},
                                       {"-0 0 1", std::string("- 1\"")}}) {
        Fixed angle = 0;
        ASSERT_TRUE(unit.ParseAngle(typed, angle)) << typed;
        EXPECT_EQ(unit.FormatAngleDMS(angle), shown) << typed;
    }
}

TEST_F(DimUnitTest, ConversionSurvivesZeroScaleTermsAndHugeValues)
{
    const CDimUnit inches = MakeUnit(kDecIn);
    // A custom scale with a zero term counts as 1 : 1 instead of dividing by zero.
    for (const ScaleRatio scale : {ScaleRatio{0, 48}, ScaleRatio{48, 0}, ScaleRatio{0, 0}}) {
        const double value = inches.FixedToValue(scale, IntToFixed(144));
        EXPECT_DOUBLE_EQ(value, 2.0);
        EXPECT_EQ(inches.ValueToFixed(scale, 2.0), IntToFixed(144));
    }
    // Values beyond the Fixed range saturate; NaN gives 0.
    EXPECT_EQ(inches.ValueToFixed({1, 1}, 1e12), std::numeric_limits<Fixed>::max());
    EXPECT_EQ(inches.ValueToFixed({1, 1}, -1e12), std::numeric_limits<Fixed>::min());
    EXPECT_EQ(inches.ValueToFixed({1, 1}, std::numeric_limits<double>::infinity()),
              std::numeric_limits<Fixed>::max());
    EXPECT_EQ(inches.ValueToFixed({1, 1}, std::nan("")), 0);
}

struct FormatCase {
    int code;
    std::int16_t places;
    bool hide;
    double value; // in the displayed unit
    bool numberOnly;
    const char* text;
};

TEST_F(DimUnitTest, FormatValueWritesEachUnitKind)
{
    const FormatCase cases[] = {
        // decimal inches
        {kDecIn, 3, false, 2.5, false, "2.500\""},
        {kDecIn, 3, false, -2.5, false, "-2.500\""},
        {kDecIn, 3, false, 2.5, true, "2.500"},
        {kDecIn, 0, false, 2.5, false, "2\""}, // printf's rounding of an exact half
        // metric, with and without the unit name
        {kMm, 2, true, 10, false, "10.00"},
        {kMm, 2, false, 10, false, "10.00 mm"},
        {kMm, 2, false, 10, true, "10.00"},
        {kCm, 1, false, 2.25, false, "2.2 cm"},
        {CDimUnit::kUnitsMetres, 3, false, 1.5, false, "1.500 m"},
        // feet and decimal inches
        {kFtDecIn, 2, false, 40.5, false, "3' 4.50\""},
        {kFtDecIn, 2, false, 35.999, false, "3' 0.00\""},
        {kFtDecIn, 2, false, 11.999, false, "1' 0.00\""},
        {kFtDecIn, 2, false, 11.99, false, "11.99\""},
        {kFtDecIn, 2, false, 40.5, true, "3' 4.50"},
        {kFtDecIn, 2, false, -40.5, false, "-3' 4.50\""},
        // fractional inches
        {kFracIn, 1, false, 3.5, false, "3-1/2\""},
        {kFracIn, 1, false, 0.25, false, "1/4\""},
        {kFracIn, 1, false, 3.0, false, "3\""},
        {kFracIn, 1, false, 2.999, false, "3\""},
        {kFracIn, 1, false, 3.5, true, "3-1/2"},
        {kFracIn, 1, false, -0.75, false, "-3/4\""},
        {kFracIn, 0, false, 3.5, false, "4\""},
        {kFracIn, 0, false, 3.49, false, "3\""},
        // feet and fractional inches
        {kFtFracIn, 1, false, 36, false, "3'"},
        {kFtFracIn, 1, false, 0, false, "0\""},
        {kFtFracIn, 1, false, 40.5, false, "3' 4-1/2\""},
        {kFtFracIn, 1, false, 40, false, "3' 4\""},
        {kFtFracIn, 1, false, 36.125, false, "3' 1/8\""},
        {kFtFracIn, 1, false, 4.5, false, "4-1/2\""},
        {kFtFracIn, 1, false, 4, false, "4\""},
        {kFtFracIn, 1, false, 0.5, false, "1/2\""},
        {kFtFracIn, 1, false, 40.5, true, "3' 4-1/2"},
        {kFtFracIn, 0, false, 47.5, false, "4'"},
        // decimal feet
        {kDecFt, 2, false, 1.5, false, "1.50'"},
        {kDecFt, 2, false, 1.5, true, "1.50"},
    };
    for (const FormatCase& c : cases) {
        const CDimUnit unit = MakeUnit(c.code, c.places, c.hide);
        EXPECT_EQ(unit.FormatValue(c.value, c.numberOnly), c.text)
            << "code " << c.code << " places " << c.places << " value " << c.value;
    }
}

TEST_F(DimUnitTest, FormatLengthTakesDocumentUnits)
{
    EXPECT_EQ(MakeUnit(kFtFracIn, 1).FormatLength(36 * 72, false), "3'");
    EXPECT_EQ(MakeUnit(kDecFt, 2, false, 86).FormatLength(860, false), "1.00'");
    EXPECT_EQ(MakeUnit(kDecFt, 2, false, 72).FormatLength(864, false), "1.00'");
    EXPECT_EQ(MakeUnit(kMm, 1).FormatLength(28, false), "10.0 mm");

    CDimUnit none; // kind outside the table
    EXPECT_EQ(none.FormatLength(100, false), "");
}

TEST_F(DimUnitTest, FormatAreaAppendsTheSquaredMark)
{
    const std::string sq = "\xB2";
    struct Case {
        int code;
        int resolution;
        double area; // in document units squared
        std::string text;
    };
    const Case cases[] = {
        {kMm, 28, 12.5 * 2.8 * 2.8, "12.50 mm" + sq},
        {CDimUnit::kUnitsMetres, 28, 2 * 2800.0 * 2800.0, "2.00 m" + sq},
        {kDecIn, 72, 3 * 72.0 * 72, "3.00 in" + sq},
        {kFracIn, 72, 3 * 72.0 * 72, "3.00 in" + sq},
        {kDecFt, 86, 2 * 860.0 * 860, "2.00 ft" + sq},
        {kFtDecIn, 72, 100 * 72.0 * 72, "100.00 in" + sq},
        {kFtDecIn, 72, 288 * 72.0 * 72, "2.00 ft" + sq},
        {kFtFracIn, 72, 143 * 72.0 * 72, "143.00 in" + sq},
        {kFtFracIn, 72, 144 * 72.0 * 72, "1.00 ft" + sq},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeUnit(c.code, 2, false, c.resolution).FormatArea(c.area), c.text) << "code " << c.code;
}

TEST_F(DimUnitTest, FormatAngleByDisplay)
{
    const Fixed almostFull = DMSToAngle(359, 59, 40);
    struct Case {
        std::int16_t display;
        std::int16_t places;
        Fixed angle;
        bool whole;
        std::string text;
    };
    const Case cases[] = {
        {0, 2, 0x2D8000, false, "45.50" + kDeg},
        {0, 0, IntToFixed(5), false, "  5" + kDeg},
        {0, 2, 0x2D8000, true, " 46" + kDeg}, // an exact half goes to the even neighbour
        {1, 0, DMSToAngle(5, 7, 0), false, "  5" + kDeg + "  7'"},
        {1, 0, DMSToAngle(5, 7, 30), false, "  5" + kDeg + "  8'"},
        {1, 0, almostFull, false, "  0" + kDeg + "  0'"},
        {2, 0, DMSToAngle(45, 30, 5), false, " 45" + kDeg + " 30'  5\""},
        {-400, 2, IntToFixed(90), false, "100.00"}, // grads
        {-400, 2, IntToFixed(90), true, "100"},
        {3, 2, IntToFixed(90), false, ""},
        // A hair below a turn shows as the turn it rounds to, in decimals and in units of a turn.
        {0, 3, IntToFixed(360) - 1, false, "0.000" + kDeg},
        {0, 2, IntToFixed(360) - 0x100, true, "  0" + kDeg},
        {0, 5, IntToFixed(360) - 1, false, "359.99998" + kDeg},
        {-400, 2, IntToFixed(360) - 1, false, "0.00"},
        {-400, 2, IntToFixed(360) - 0x100, true, "0"},
        {0, 3, -(IntToFixed(360) - 1), false, "0.000" + kDeg},
    };
    for (const Case& c : cases) {
        const CDimUnit unit = MakeUnit(kDecIn, 2, false, 72, c.display, c.places);
        EXPECT_EQ(unit.FormatAngle(c.angle, c.whole), c.text) << "display " << c.display;
    }
}

TEST_F(DimUnitTest, FormatAngleDMSWritesOnlyTheNeededParts)
{
    const CDimUnit unit;
    struct Case {
        Fixed angle;
        std::string text;
    };
    const Case cases[] = {
        {DMSToAngle(10, 0, 5), "10" + kDeg + " 0' 5\""},
        {DMSToAngle(0, 5, 0), " 5'"},
        {IntToFixed(30), "30" + kDeg},
        {0, "0" + kDeg},
        {DMSToAngle(12, 30, 0), "12" + kDeg + " 30'"},
        {WrapNeg(DMSToAngle(30, 0, 15)), "-30" + kDeg + " 0' 15\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit.FormatAngleDMS(c.angle), c.text) << c.angle;
    // The most negative angle has no magnitude of its own.
    EXPECT_EQ(unit.FormatAngleDMS(std::numeric_limits<Fixed>::min()).substr(0, 1), "-");
}

struct ParseCase {
    int code;
    std::int32_t scaleIndex;
    const char* text;
    bool ok;
    double value;
};

void CheckParseLength(const ParseCase& c)
{
    CDimUnit unit = MakeUnit(c.code, 2, false, c.code == kDecFt ? 86 : 72);
    unit.m_scaleIndex = c.scaleIndex;
    double value = -12345;
    const bool ok = unit.ParseLength(c.text, value);
    SCOPED_TRACE(testing::Message() << "code " << c.code << " scale " << c.scaleIndex << " text [" << c.text
                                    << "]");
    EXPECT_EQ(ok, c.ok);
    if (c.ok)
        EXPECT_NEAR(value, c.value, 1e-9);
    else
        EXPECT_EQ(value, -12345); // a failed read leaves the value alone
}

TEST_F(DimUnitTest, ParseLengthInMetricDrawings)
{
    const ParseCase cases[] = {
        {kMm, 0, "2m", true, 2000},
        {kMm, 0, "3 cm", true, 30},
        {kMm, 0, "3 CM", true, 30},
        {kMm, 0, "4dm", true, 400},
        {kMm, 0, "5 mm", true, 5},
        {kMm, 0, "12.5", true, 12.5},
        {kMm, 0, " -7.5 ", true, -7.5},
        {kMm, 0,
         "\x96"
         "2",
         true, -2}, // en dash
        {kMm, 0, "1\"", true, 25.4},
        {kMm, 0, "1 in", true, 25.4},
        {kMm, 0, "2'6\"", true, 762},
        {kMm, 0, "2' 6-1/2\"", true, 774.7},
        {kMm, 12, "1\"", true, 25.4},
        {kCm, 0, "2m", true, 200},
        {kCm, 0, "1\"", true, 2.54},
        {CDimUnit::kUnitsMetres, 0, "250 mm", true, 0.25},
        {CDimUnit::kUnitsMetres, 0, "2 m", true, 2},
        {kMm, 0, "3 cm and more", true, 30}, // nothing after cm is looked at
        {kMm, 0, "2 m x", false, 0},
        {kMm, 0, "", false, 0},
        {kMm, 0, "abc", false, 0},
        {kMm, 0, ".", false, 0},
        {kMm, 0, "2 km", false, 0},
    };
    for (const ParseCase& c : cases)
        CheckParseLength(c);
}

TEST_F(DimUnitTest, ParseLengthInEnglishDrawings)
{
    const ParseCase cases[] = {
        // fractional inches
        {kFracIn, 0, "3 1/2", true, 3.5},
        {kFracIn, 0, "3-1/2 in", true, 3.5},
        {kFracIn, 0, "3-1/2\"", true, 3.5},
        {kFracIn, 0,
         "3\x97"
         "1/2",
         true, 3.5}, // em dash as separator
        {kFracIn, 0, "1/4", true, 0.25},
        {kFracIn, 0, "1 / 4", true, 0.25},
        {kFracIn, 0, "-1/4", true, -0.25},
        {kFracIn, 0, "2.75", true, 2.75},
        {kFracIn, 0, "7/0", false, 0},
        {kFracIn, 0, "1' 3-1/4\"", true, 15.25},
        {kFracIn, 0, "25.4mm", true, 0.999998}, // 39.37 inches to the metre
        // feet and fractional inches
        {kFtFracIn, 0, "3 1/2", true, 3.5},
        {kFtFracIn, 10, "3 1/2", true, 36.5},
        {kFtFracIn, 10, "3", true, 36},
        {kFtFracIn, 0, "3", true, 3},
        {kFtFracIn, 0, "2'", true, 24},
        {kFtFracIn, 0, "2 ft 1/2 in", true, 24.5},
        // feet and decimal inches
        {kFtDecIn, 10, "5", true, 60},
        {kFtDecIn, 0, "5", true, 5},
        {kFtDecIn, 10, "6 \"", true, 6},
        {kFtDecIn, 0, "6 \"", true, 6},
        {kFtDecIn, 10, "6\"", true, 6},
        {kFtDecIn, 10, "6x", false, 0},
        {kFtDecIn, 0, "2' 6", true, 30},
        {kFtDecIn, 0, "2'6.5\"", true, 30.5},
        {kFtDecIn, 0, "2 FT 6 IN", true, 30},
        {kFtDecIn, 0, "2\x92 6\x94", true, 30}, // typographic quotes
        {kFtDecIn, 0, "1m", true, 39.37},
        {kFtDecIn, 0, "2 3 4", false, 0},
        // decimal inches
        {kDecIn, 0, "2.5", true, 2.5},
        {kDecIn, 0, "2.5 in", true, 2.5},
        {kDecIn, 0, "1' 6\"", true, 18},
        // decimal feet
        {kDecFt, 0, "2", true, 2},
        {kDecFt, 0, "2.5'", true, 2.5},
        {kDecFt, 0, "1' 6\"", true, 1.5},
        {kDecFt, 0, "18\"", true, 1.5},
        {kDecFt, 0, "1m", true, 39.37 / 12},
    };
    for (const ParseCase& c : cases)
        CheckParseLength(c);
}

TEST_F(DimUnitTest, ParseLengthRefusesHugeNumbers)
{
    const std::string digits400(400, '9');
    const std::string cases[] = {
        "2147483648", // beyond 32 bits in the displayed unit
        "99999999999999999999",
        digits400,
        digits400 + ".5 mm",
        "1/" + std::string(12, '9'), // denominator beyond 32 bits
        std::string(12, '9') + "/2",
        "9999999999 3/4",
    };
    for (int code : {kMm, kFracIn, kFtDecIn}) {
        const CDimUnit unit = MakeUnit(code);
        for (const std::string& text : cases) {
            double value = 1;
            EXPECT_FALSE(unit.ParseLength(text, value)) << "code " << code << " text " << text.substr(0, 30);
            EXPECT_EQ(value, 1);
        }
    }
    double value = 0;
    EXPECT_TRUE(MakeUnit(kMm).ParseLength("2147483647", value));
    EXPECT_EQ(value, 2147483647.0);
    // Many zeros in front of a fraction are still a small number.
    EXPECT_TRUE(MakeUnit(kMm).ParseLength("0." + std::string(400, '0') + "1", value));
    EXPECT_EQ(value, 0);
}

TEST_F(DimUnitTest, ParseAngleReadsDegreesMinutesAndSeconds)
{
    struct Case {
        std::string text;
        bool ok;
        double degrees;
    };
    const double d301510 = 30 + 15 / 60.0 + 10 / 3600.0;
    const Case cases[] = {
        {"30 15 10", true, d301510},
        {"30d 15m 10s", true, d301510},
        {"30D15M10S", true, d301510},
        {"30" + kDeg + "15'10\"", true, d301510},
        {"30" + kDeg +
             "\xA0"
             "15\x92 10\x94",
         true, d301510}, // no-break space after a mark
        {"15'", true, 0.25},
        {"10\"", true, 10 / 3600.0},
        {"-45", true, -45},
        {"\x96"
         "45",
         true, -45},
        {"12.5", true, 12.5},
        {"10 70", true, 11 + 10 / 60.0},
        {"400", true, 40},
        {"725.5", true, 5.5},
        {" 7 ", true, 7},
        {"15' 30" + kDeg, false, 0}, // minutes before degrees
        {"10\" 5'", false, 0},       // seconds before minutes
        {"30 15 10 5", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {".5", false, 0},
        {"1e5", false, 0},
        {"99999999999", false, 0},
        {std::string(400, '9'), false, 0},
        {"1 " + std::string(400, '9'), false, 0},
    };
    const CDimUnit unit;
    for (const Case& c : cases) {
        Fixed angle = 0x12345;
        const bool ok = unit.ParseAngle(c.text, angle);
        EXPECT_EQ(ok, c.ok) << "[" << c.text.substr(0, 30) << "]";
        if (c.ok)
            EXPECT_NEAR(FixedToDouble(angle), c.degrees, 1.0 / 65536) << c.text;
        else
            EXPECT_EQ(angle, 0x12345) << c.text.substr(0, 30);
    }
    Fixed angle = 0;
    ASSERT_TRUE(unit.ParseAngle("30 15 10", angle));
    EXPECT_EQ(MakeUnit(kDecIn, 2, false, 72, 0, 4).FormatAngle(angle, false), "30.2528" + kDeg);
    EXPECT_EQ(unit.FormatAngleDMS(angle), "30" + kDeg + " 15' 10\"");
}

// An angle is rounded to the nearest step and then brought within a turn, so one within half a
// step of a whole turn reads as no angle at all rather than as the turn, which no stored angle
// reaches (the DimUnitText fuzz target's seed angle-half-a-step-below-a-turn).
TEST_F(DimUnitTest, ParseAngleHalfAStepBelowATurnReadsAsZero)
{
    const CDimUnit unit;
    for (const std::string typed :
         {"359.999998", "-359.999998", "359.9999999", "719.999998", "360", "-360", "359 59 59.9999"}) {
        Fixed angle = 0x12345;
        ASSERT_TRUE(unit.ParseAngle(typed, angle)) << typed;
        EXPECT_EQ(angle, 0) << typed;
    }
    // A step below the turn, and the smallest step either side of zero, stay as typed.
    Fixed angle = 0;
    ASSERT_TRUE(unit.ParseAngle("359.99999", angle));
    EXPECT_EQ(angle, IntToFixed(360) - 1);
    ASSERT_TRUE(unit.ParseAngle("-359.99999", angle));
    EXPECT_EQ(angle, -(IntToFixed(360) - 1));
    ASSERT_TRUE(unit.ParseAngle("360.0000153", angle));
    EXPECT_EQ(angle, 1);
    ASSERT_TRUE(unit.ParseAngle("-0.0000153", angle));
    EXPECT_EQ(angle, -1);
    // Every typed angle is stored strictly within a turn either way, as the fuzz target checks.
    for (const std::string typed : {"359.9999924", "359.9999923", "1079.999993", "2147483646.99999"}) {
        for (const std::string sign : {"", "-"}) {
            ASSERT_TRUE(unit.ParseAngle(sign + typed, angle)) << sign + typed;
            EXPECT_GT(angle, -IntToFixed(360)) << sign + typed;
            EXPECT_LT(angle, IntToFixed(360)) << sign + typed;
        }
    }
}

// The Japanese edition holds text in code page 932: unit names in half-width katakana, the
// full-width minus as a sign, no superscript two and no single-byte no-break space.
TEST_F(DimUnitTest, JapaneseEditionUsesItsOwnNamesAndMarks)
{
    SetEdition(Edition::Japanese);
    const CDimUnit mm = MakeUnit(kMm);
    double value = 0;
    EXPECT_TRUE(mm.ParseLength(FromUtf8("5ﾐﾘ"), value));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(mm.ParseLength(FromUtf8("3 ｾﾝﾁ"), value));
    EXPECT_EQ(value, 30);
    EXPECT_TRUE(mm.ParseLength(FromUtf8("2 10ｾﾝﾁ"), value));
    EXPECT_EQ(value, 200);
    EXPECT_TRUE(mm.ParseLength(FromUtf8("－4"), value));
    EXPECT_EQ(value, -4);
    EXPECT_TRUE(mm.ParseLength(FromUtf8("1ｲﾝﾁ"), value));
    EXPECT_DOUBLE_EQ(value, 25.4);
    EXPECT_TRUE(mm.ParseLength(FromUtf8("　2ﾐﾘ"), value)); // ideographic space is a blank
    EXPECT_EQ(value, 2);
    // 0xD0 is a katakana here, not a dash.
    EXPECT_FALSE(mm.ParseLength("\xD0"
                                "4",
                                value));

    const std::string area = mm.FormatArea(12.5 * 2.8 * 2.8);
    EXPECT_EQ(area, "12.50 mm2");
    EXPECT_EQ(CDimUnit::AreaMark(), "2");

    const CDimUnit angles = MakeUnit(kMm, 2, false, 28, 1, 0);
    EXPECT_EQ(ToUtf8(angles.FormatAngle(DMSToAngle(5, 7, 0), false)), "  5°  7'");
    Fixed angle = 0;
    EXPECT_TRUE(angles.ParseAngle(FromUtf8("30°15’"), angle));
    EXPECT_EQ(angle, IntToFixed(30) + IntToFixed(1) / 4);
    // The byte that is a no-break space in the other code page is a letter here.
    EXPECT_FALSE(angles.ParseAngle(FromUtf8("30°") + "\xCA" + "15'", angle));
}

TEST_F(DimUnitTest, EnglishEditionSkipsTheNoBreakSpaceOnlyAfterAMark)
{
    const CDimUnit unit;
    Fixed angle = 0;
    EXPECT_TRUE(unit.ParseAngle("30" + kDeg +
                                    "\xA0"
                                    "15'",
                                angle));
    EXPECT_FALSE(unit.ParseAngle("\xA0"
                                 "30",
                                 angle));
    EXPECT_EQ(CDimUnit::AreaMark(), "\xB2");
}

// Formats and reads a few numbers; the same under any locale.
void CheckLocaleIndependence()
{
    EXPECT_EQ(MakeUnit(kDecIn, 3).FormatValue(2.5, false), "2.500\"");
    EXPECT_EQ(MakeUnit(kFtDecIn, 2).FormatValue(40.5, false), "3' 4.50\"");
    EXPECT_EQ(MakeUnit(kMm, 2).FormatArea(12.5 * 2.8 * 2.8), "12.50 mm\xB2");
    EXPECT_EQ(MakeUnit(kMm, 2, false, 28, 0, 2).FormatAngle(0x2D8000, false), "45.50\xB0");
    double value = 0;
    EXPECT_TRUE(MakeUnit(kMm).ParseLength("12.5 cm", value));
    EXPECT_EQ(value, 125);
    EXPECT_FALSE(MakeUnit(kMm).ParseLength("12,5", value));
    Fixed angle = 0;
    EXPECT_TRUE(CDimUnit().ParseAngle("30.25", angle));
    EXPECT_EQ(angle, IntToFixed(30) + IntToFixed(1) / 4);
}

struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(DimUnitTest, NumberTextIgnoresADecimalCommaLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    CheckLocaleIndependence();
    std::locale::global(previous);
}

TEST_F(DimUnitTest, NumberTextIgnoresAGermanCLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed on this machine";
    CheckLocaleIndependence();
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
