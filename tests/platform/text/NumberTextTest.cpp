/*
 * Compares the number formatters with snprintf over grids of values, widths and precisions, and
 * the number readers with tables of texts and their expected results. snprintf takes its decimal
 * point from the process locale, so the comparison relies on the C locale. The tests share no
 * state and can run in any order.
 */
#include "platform/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

TEST(NumberTextTest, FormatFixedPointWritesWhatPrintfWritesInTheCLocale)
{
    // Exact ties such as 2.5 and 0.125 round to even (2 and 0.12), while 1.005 and 2.675 are
    // stored just below the tie and give 1.00 and 2.67. At two places -0.004 keeps its sign:
    // -0.00.
    const double values[] = {
        0, -0.0, 2.5, 3.5, -2.5, 0.125, 1e-7, 45.5, 1.005, 2.675, 123456789.123456789, -0.004, 1e21, 12.0};
    for (double v : values) {
        for (int places : {0, 1, 2, 3, 6, 12}) {
            for (int width : {0, 3, 12}) {
                char expected[400];
                std::snprintf(expected, sizeof expected, "%*.*f", width, places, v);
                EXPECT_EQ(FormatFixedPoint(v, places, width), expected)
                    << v << " places " << places << " width " << width;
            }
        }
    }
    EXPECT_EQ(FormatFixedPoint(1.5, -1), "1.500000"); // a negative count means printf's default
    EXPECT_EQ(FormatFixedPoint(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(FormatFixedPoint(-std::numeric_limits<double>::infinity(), 2, 5), " -inf");
    // 309 digits before the point, the point and one decimal make 311.
    EXPECT_EQ(FormatFixedPoint(1e308, 1).size(), 311u);
}

TEST(NumberTextTest, FormatIntegerWritesWhatPrintfWrites)
{
    // The lowest value has no positive counterpart in long long, so negating it would overflow.
    constexpr long long kLowest = std::numeric_limits<long long>::min();
    constexpr long long kHighest = std::numeric_limits<long long>::max();
    const long long values[] = {0, 7, -7, 42, -42, 123456, kLowest, kHighest};
    for (long long v : values) {
        for (int width : {0, 2, 3, 6}) {
            char spaced[40], zeroed[40];
            std::snprintf(spaced, sizeof spaced, "%*lld", width, v);
            // The zeros go between sign and digits: -7 at width 3 is -07.
            std::snprintf(zeroed, sizeof zeroed, "%0*lld", width, v);
            EXPECT_EQ(FormatInteger(v, width), spaced) << v << " width " << width;
            EXPECT_EQ(FormatInteger(v, width, true), zeroed) << v << " width " << width;
        }
    }
}

TEST(NumberTextTest, ReadDecimalReadsDigitsAndOnePoint)
{
    struct Case {
        std::string text;
        size_t length;
        double value;
    };
    const Case cases[] = {
        {"12.5x", 4, 12.5}, {".5", 2, 0.5}, {"5.", 2, 5},  {"2.54", 4, 2.54}, {"007", 3, 7},
        {"1.2.3", 3, 1.2},  {".", 0, -1},   {"", 0, -1},   {"-5", 0, -1},     {"+5", 0, -1},
        {" 5", 0, -1},      {"1e5", 1, 1},  {"1,5", 1, 1},
    };
    for (const Case& c : cases) {
        // Where the expected length is 0, the -1 must survive: a failed read leaves the output
        // alone.
        double value = -1;
        EXPECT_EQ(ReadDecimal(c.text, value), c.length) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }

    double value = 0;
    EXPECT_EQ(ReadDecimal(std::string(400, '9'), value), 400u);
    EXPECT_TRUE(std::isinf(value));
    // 1e-401 is below the smallest double, so the value becomes 0 though all 403 characters are
    // consumed.
    EXPECT_EQ(ReadDecimal("0." + std::string(400, '0') + "1", value), 403u);
    EXPECT_EQ(value, 0);
}

TEST(NumberTextTest, ReadLeadingNumbersReadAsAtofAndAtolDoInTheCLocale)
{
    const std::pair<std::string, double> doubles[] = {
        {"3.14", 3.14}, {"  -3", -3}, {"+2.5mm", 2.5}, {"1,5", 1},
        {"abc", 0},     {"-", 0},     {"", 0},         {"\t.25", 0.25},
    };
    for (const auto& [text, value] : doubles)
        EXPECT_EQ(ReadLeadingDouble(text), value) << text;

    // Texts beyond the range of long clamp to its limits.
    const std::pair<std::string, long> longs[] = {
        {"7", 7},
        {" -12x", -12},
        {"3.9", 3},
        {"x1", 0},
        {"99999999999999999999999", std::numeric_limits<long>::max()},
        {"-99999999999999999999999", std::numeric_limits<long>::min()},
    };
    for (const auto& [text, value] : longs)
        EXPECT_EQ(ReadLeadingLong(text), value) << text;
}

} // namespace
