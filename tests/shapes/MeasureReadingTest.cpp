// Measures of shapes whose sides were typed as round numbers read as the numbers typed: an
// area is the product of its sides, a perimeter their sum, at every scale and unit, although
// the Fixed coordinates store those sides only to the nearest 1/65536 document unit.

#include "dimensions/units/DimUnit.h"
#include "geometry/MeasureScale.h"
#include "shapes/QVShape.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace measureReadingTest {

using testsupport::OwnedShape;

struct Units {
    const char* name;
    int code;
    int resolution;
    std::int16_t places;
};

struct Sizes {
    double width;  // a rectangle's sides, a polygon's bounding box
    double height;
    double radius; // a circle's
};

class MeasureReading {
public:
    // The shapes' first corner, in shown units, lies away from the origin, so that each side is
    // the difference of two rounded coordinates.
    MeasureReading(const Units& units, const ScaleRatio& scale, DoublePoint corner)
        : m_scale(scale), m_corner(corner)
    {
        m_unit.SetUnits(units.code, false, units.places, units.resolution, 0, 2);
    }

    // A point typed as (x, y) shown units from the first corner.
    LongPoint At(double x, double y) const
    {
        return {m_unit.ValueToFixed(m_scale, m_corner.x + x), m_unit.ValueToFixed(m_scale, m_corner.y + y)};
    }

    // The text of a value in shown units (squared for an area) as the drawing shows it.
    std::string Area(double shown) const { return m_unit.FormatArea(shown * UnitLength() * UnitLength()); }
    std::string Length(double shown) const { return m_unit.FormatLength(shown * UnitLength(), false); }

    std::string AreaOf(const CQVShape& shape) const { return m_unit.FormatArea(shape.GetArea(Measure())); }
    std::string PerimeterOf(const CQVShape& shape) const
    {
        return m_unit.FormatLength(shape.GetPerimeter(Measure()), false);
    }

private:
    double UnitLength() const { return m_unit.ShownMeasureScale(m_scale).UnitLength(); }
    MeasureScale Measure() const { return m_unit.ShownMeasureScale(m_scale); }

    CDimUnit m_unit;
    ScaleRatio m_scale;
    DoublePoint m_corner;
};

TEST(MeasureReadingTest, RoundSidesGiveTheirProductAndSumAtEveryScaleAndUnit)
{
    const Units units[] = {
        {"mm", CDimUnit::kUnitsMillimetres, 28, 2},      {"cm", CDimUnit::kUnitsCentimetres, 28, 2},
        {"m", CDimUnit::kUnitsMetres, 28, 3},            {"in", CDimUnit::kUnitsDecimalInches, 72, 2},
        {"ft", CDimUnit::kUnitsDecimalFeet, 86, 2},      {"ft (72)", CDimUnit::kUnitsDecimalFeet, 72, 3},
        {"ft-in", CDimUnit::kUnitsFeetDecimalInches, 72, 2},
    };
    // Metric and English scales, reduced and enlarged; the sizes keep within the Fixed range.
    struct Scaled {
        ScaleRatio scale;
        Sizes metric;  // mm; cm and m take a tenth and a thousandth of them
        Sizes english; // inches; feet take them as feet over ten
    };
    const Scaled table[] = {
        {{1, 1}, {70, 42, 15}, {7, 4.4, 1.5}},
        {{1, 10}, {700, 420, 150}, {70, 42.4, 15}},
        {{1, 10}, {300, 220, 35}, {30, 22, 3.5}},
        {{1, 10}, {700, 420.01, 12.34}, {70.01, 42.4, 1.23}}, // not round: nothing is lost
        {{1, 25}, {700, 420, 150}, {70, 42.4, 15}},
        {{1, 100}, {300, 220, 35}, {300, 220, 35}},
        {{1, 100}, {7000, 4200, 1500}, {700, 424, 150}},
        {{3, 96}, {700, 420, 150}, {700, 424, 150}},
        {{2, 1}, {70, 42, 15}, {7, 4.4, 1.5}},
    };
    for (const Units& u : units) {
        const bool metric = u.code < 0x400;
        const double unitScale = u.code == CDimUnit::kUnitsCentimetres ? 0.1
                                 : u.code == CDimUnit::kUnitsMetres    ? 0.001
                                 : u.code == CDimUnit::kUnitsDecimalFeet ? 0.1
                                                                         : 1;
        for (const Scaled& row : table) {
            const Sizes& raw = metric ? row.metric : row.english;
            const Sizes s{raw.width * unitScale, raw.height * unitScale, raw.radius * unitScale};
            const MeasureReading reading(u, row.scale, {s.width * 0.1371, s.height * 0.0437});
            const std::string where = std::string(u.name) + " at " + std::to_string(row.scale.first) + ":" +
                                      std::to_string(row.scale.second) + ", " + std::to_string(s.width) +
                                      " x " + std::to_string(s.height);

            const OwnedShape rect(testsupport::NewPolygon({reading.At(0, 0), reading.At(s.width, 0),
                                                           reading.At(s.width, s.height), reading.At(0, s.height)}));
            const OwnedShape box(testsupport::NewRect(LongRect{reading.At(0, 0).x, reading.At(0, 0).y,
                                                               reading.At(s.width, s.height).x,
                                                               reading.At(s.width, s.height).y}));
            // An L: the box less a corner.
            const double w2 = s.width / 2;
            const double h2 = s.height / 5;
            const OwnedShape ell(testsupport::NewPolygon({reading.At(0, 0), reading.At(w2, 0), reading.At(w2, h2),
                                                          reading.At(s.width, h2), reading.At(s.width, s.height),
                                                          reading.At(0, s.height)}));
            const OwnedShape circle(testsupport::NewCircle(reading.At(0, 0), reading.At(s.radius, 0), 1));

            EXPECT_EQ(reading.AreaOf(*box), reading.Area(s.width * s.height)) << "rectangle, " << where;
            EXPECT_EQ(reading.PerimeterOf(*box), reading.Length(2 * s.width + 2 * s.height)) << "rectangle, " << where;
            EXPECT_EQ(reading.AreaOf(*rect), reading.Area(s.width * s.height)) << "polygon, " << where;
            EXPECT_EQ(reading.PerimeterOf(*rect), reading.Length(2 * s.width + 2 * s.height)) << "polygon, " << where;
            EXPECT_EQ(reading.AreaOf(*ell), reading.Area(s.width * s.height - (s.width - w2) * h2))
                << "L, " << where;
            EXPECT_EQ(reading.PerimeterOf(*ell), reading.Length(2 * s.width + 2 * s.height)) << "L, " << where;
            EXPECT_EQ(reading.AreaOf(*circle), reading.Area(std::numbers::pi * s.radius * s.radius))
                << "circle, " << where;
            EXPECT_EQ(reading.PerimeterOf(*circle), reading.Length(2 * std::numbers::pi * s.radius))
                << "circle, " << where;
        }
    }
}

TEST(MeasureReadingTest, ALengthReadsAsTheShortestDecimalWithinOneStepAndNoFurther)
{
    // At 1 : 10 in millimetres one Fixed step is 10 / 65536 / 2.8 mm.
    const double step = 10.0 / 65536 / 2.8;
    const MeasureScale mm({1, 10}, 2.8);
    const MeasureScale stored({1, 10});
    const Fixed typed420 = 7707034; // 420 mm typed: 420.0000218 mm
    EXPECT_NE(stored.Length(typed420) / 2.8, 420.0);
    EXPECT_DOUBLE_EQ(mm.Length(typed420) / 2.8, 420.0);
    // Two steps away is another length: the shortest decimal within a step of it.
    EXPECT_GT(std::abs(stored.Length(typed420 + 2) / 2.8 - 420.0), 2 * step);
    EXPECT_DOUBLE_EQ(mm.Length(typed420 + 2) / 2.8, 420.0001);
    // Negative lengths read as their magnitude does.
    EXPECT_DOUBLE_EQ(mm.Length(-typed420) / 2.8, -420.0);

    EXPECT_EQ(ShortestDecimalWithin(12.3449, 0.001), 12.345);
    EXPECT_EQ(ShortestDecimalWithin(12.3449, 0.01), 12.34);
    EXPECT_EQ(ShortestDecimalWithin(7.0, 0), 7.0);
    EXPECT_EQ(ShortestDecimalWithin(7.25, -1), 7.25);
}

TEST(MeasureReadingTest, TheQuickRoundingGivesTheLibrarysRoundingBitForBit)
{
    // Each power of ten rounded with the library's round, halves away from zero.
    const auto reference = [](double value, double tolerance) {
        if (!(tolerance > 0) || !std::isfinite(value))
            return value;
        double power = 1;
        for (int places = 0; places <= 17; ++places, power *= 10) {
            const double rounded = std::round(value * power) / power;
            if (std::abs(rounded - value) <= tolerance)
                return rounded;
        }
        return value;
    };
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const double values[] = {0.0,     -0.0,    0.5,      -0.5,      2.5,       -2.5,   0.49999999999999994,
                             -0.3,    -0.0004, 12.3449,  420.00002, 1.0 / 3,   -7.05,  4503599627370495.5,
                             9.0e15,  -9.0e15, 1.0e300,  5e-324,    1234.5678, 0.05,   999999.9999999};
    const double tolerances[] = {0.6, 0.5, 1e-3, 1e-6, 5.4e-7, 1e-12, 1e-300};
    for (const double value : values)
        for (const double tolerance : tolerances)
            EXPECT_EQ(bits(ShortestDecimalWithin(value, tolerance)), bits(reference(value, tolerance)))
                << value << " within " << tolerance;

    // Lengths as the shapes give them: whole steps at a scale, in a shown unit, within the
    // tolerance of a step, and right at the edge of it, where only exact arithmetic decides.
    std::uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return seed >> 11;
    };
    const double unitLengths[] = {72.0, 72.0 / 25.4, 72.0 / 2.54, 864.0, 1.0 / 16};
    const ScaleRatio ratios[] = {{1, 1}, {1, 10}, {1, 48}, {3, 7}, {1, 1000}};
    for (int i = 0; i < 20000; ++i) {
        const MeasureScale scale(ratios[next() % 5], unitLengths[next() % 5]);
        const double steps = double(std::int64_t(next() % 0x7FFFFFFF) - 0x3FFFFFFF);
        const double value = steps * (1.0 / 65536.0 * scale.Ratio().second / scale.Ratio().first) / scale.UnitLength();
        const double tolerance = 1.0 / 65536.0 * scale.Ratio().second / scale.Ratio().first / scale.UnitLength();
        for (const double t : {tolerance, std::abs(value - reference(value, tolerance))})
            ASSERT_EQ(bits(ShortestDecimalWithin(value, t)), bits(reference(value, t))) << value << " within " << t;
    }
}

TEST(MeasureReadingTest, LengthsReadAgainAtAnyScaleGiveTheirOwnReadingBitForBit)
{
    // Readings are kept for the sizes a drawing repeats. Scales that share a step count (the
    // same ratio in another unit, another ratio in the same unit) and counts that share a place
    // in what is kept, read over and over in a mixed order, must each read as worked out anew.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const auto fresh = [](const MeasureScale& scale, double steps) {
        const double perStep = 1.0 / 65536.0 * scale.Ratio().second / scale.Ratio().first;
        const double tolerance = std::abs(perStep) / scale.UnitLength() * (1 + 1e-9);
        return ShortestDecimalWithin(steps * perStep / scale.UnitLength(), tolerance) * scale.UnitLength();
    };
    const MeasureScale scales[] = {{{1, 1}, 72.0},         {{1, 1}, 72.0 / 25.4}, {{1, 10}, 72.0},
                                   {{3, 7}, 72.0 / 2.54},  {{1, 48}, 864.0},      {{1, 1}, 72.0 / 2.54}};
    std::uint64_t seed = 777;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return seed >> 11;
    };
    std::vector<double> steps = {0.0, -0.0, 1.0, -1.0, 0.5, 655360.0, 27525121.0, 1e15};
    for (int i = 0; i < 2000; ++i)
        steps.push_back(double(std::int64_t(next() % 0x7FFFFFFF) - 0x3FFFFFFF));
    for (int i = 0; i < 200000; ++i) {
        const MeasureScale& scale = scales[next() % std::size(scales)];
        const double count = steps[next() % (next() % 4 == 0 ? steps.size() : 8)];
        ASSERT_EQ(bits(scale.Length(count)), bits(fresh(scale, count)))
            << count << " steps at " << scale.Ratio().first << ":" << scale.Ratio().second << " in "
            << scale.UnitLength();
    }
}

} // namespace measureReadingTest
