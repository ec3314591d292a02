/*
 * Pins the scale tables, the units conversions and the snap-grid rows to literal values.
 * CScaleTable takes a bool or a units code to choose a table and maps between indexes and ratios.
 * CSnapGridTable takes a units code, a scale index (or -1 with a custom ratio) and a resolution
 * code, finds a row and gives the step as a fraction, num / den. The tests share no state, and
 * part of their work is to hold down the fallbacks for input that no table covers.
 */
#include "document/ScaleTable.h"
#include "document/SnapGridTable.h"

#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"

#include <gtest/gtest.h>

TEST(ScaleTableTest, TablesEndWithTheSentinelAndNameTheirScales)
{
    for (bool english : {true, false}) {
        // Entry 0 is no scale: its second member holds the count, so real scales start at index 1.
        const auto table = CScaleTable::GetTable(english);
        const std::int32_t count = CScaleTable::GetCount(english);
        ASSERT_EQ(table.size(), std::size_t(count) + 1);
        EXPECT_EQ(table[0].second, count);
        EXPECT_EQ(table[std::size_t(count)], (ScaleRatio{65535, 65535}));
        for (std::int32_t i = 1; i < count; ++i)
            EXPECT_FALSE(LoadString(CScaleTable::GetScaleNameId(english, i)).empty()) << english << " " << i;
    }
    EXPECT_EQ(LoadString(CScaleTable::GetScaleNameId(true, 14)), "1/8\" = 1'");
    EXPECT_EQ(LoadString(CScaleTable::GetScaleNameId(false, 14)), "1 : 100");
    EXPECT_EQ(CScaleTable::GetTableScale(false, 14), (ScaleRatio{1, 100}));
    EXPECT_EQ(CScaleTable::GetTableScale(true, 9), (ScaleRatio{3, 48}));
    // Indexes no table has (from damaged files) read as 1 : 1.
    EXPECT_EQ(CScaleTable::GetTableScale(false, 25), (ScaleRatio{1, 1}));
    EXPECT_EQ(CScaleTable::GetTableScale(true, 0), (ScaleRatio{1, 1}));
}

TEST(ScaleTableTest, UnitsFacts)
{
    EXPECT_EQ(CScaleTable::ResolutionCodeForUnits(1), 28);
    EXPECT_EQ(CScaleTable::ResolutionCodeForUnits(0x4002), 86);
    EXPECT_EQ(CScaleTable::ResolutionCodeForUnits(0x403), 72);
    EXPECT_EQ(CScaleTable::GetUnitsPerInch(3), 71.1047988);
    EXPECT_EQ(CScaleTable::GetUnitsPerInch(0x4002), 71.66666666666667);
    EXPECT_EQ(CScaleTable::GetUnitsPerInch(0x4001), 72);
    EXPECT_DOUBLE_EQ(CScaleTable::GetResolutionRatio(28, 72), 71.12 / 72);
    // Equal codes give 0, not 1, so the result cannot be used as a factor without a check.
    EXPECT_EQ(CScaleTable::GetResolutionRatio(72, 72), 0);
}

TEST(ScaleTableTest, FindingScales)
{
    std::int32_t index = 0;
    // A failed search still writes the index, here from 0 to 6.
    EXPECT_FALSE(CScaleTable::FindScaleIndexForUnits(index, 1, {1, 96}));
    EXPECT_EQ(index, 6);
    EXPECT_TRUE(CScaleTable::FindScaleIndexForUnits(index, 1, {1, 2}));
    EXPECT_EQ(index, 7);
    EXPECT_TRUE(CScaleTable::FindScaleIndexForUnits(index, 0x4000, {1, 96}));
    EXPECT_EQ(index, 14);

    EXPECT_EQ(CScaleTable::FindScaleIndex(false, {1, 150}), 15); // 1 : 200 is the first not larger
    EXPECT_EQ(CScaleTable::FindScaleIndex(false, {1, 100}), 14);
    EXPECT_EQ(CScaleTable::FindScaleIndex(true, {20, 1}), 1);
    EXPECT_EQ(CScaleTable::FindScaleIndex(true, {1, 0}), 4);
}

TEST(SnapGridTest, StepsAreFractionsOfTheBaseLength)
{
    std::int64_t num = 0;
    std::int64_t den = 0;
    // Decimal inches at 1 : 1: choice 3 is 0.100".
    CSnapGridTable::GetStep(0x4000, 4, {1, 1}, 72, 3, num, den);
    // 72 units times 1/10 is 7.2, held exactly as 36/5.
    EXPECT_EQ(num, 36);
    EXPECT_EQ(den, 5);
    const SnapGridRow* row = CSnapGridTable::FindRow(0x4000, 4, {1, 1});
    ASSERT_NE(row, nullptr);
    // Choices count from 1 and names from 0, so choice 3 has name 2.
    EXPECT_EQ(CSnapGridTable::GetNames(CSnapGridTable::ForUnits(0x4000), *row)[2], "0.100\"");

    // Metric custom 1 : 150 uses the row of 1 : 100 and keeps the real-world step.
    row = CSnapGridTable::FindRow(1, -1, {1, 150});
    ASSERT_NE(row, nullptr);
    // CScaleTable::FindScaleIndex gives 15 for this same ratio; the snap row is the one before it.
    EXPECT_EQ(row->scaleIndex, 14);
    CSnapGridTable::GetStep(1, -1, {1, 150}, 28, 2, num, den);
    // 28/15 times 150 is 280, ten base lengths of 28 in the real world.
    EXPECT_EQ(num, 28);
    EXPECT_EQ(den, 15);

    // No snapping for choice 0, a choice past the row, and scales whose row has none.
    for (std::int32_t choice : {0, 7, 99}) {
        CSnapGridTable::GetStep(1, 14, {1, 1}, 28, choice, num, den);
        // The outputs still hold 28/15 from the call above, so this also proves they are
        // overwritten.
        EXPECT_EQ(num, 0);
        EXPECT_EQ(den, 1);
    }
    CSnapGridTable::GetStep(1, 21, {1, 1}, 28, 1, num, den);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(CSnapGridTable::FindRow(1, 40, {1, 1}), nullptr);

    // A huge custom scale does not overflow.
    CSnapGridTable::GetStep(0x4002, -1, {1, 2000000000}, 86, 6, num, den);
    // A wrapped product could come out negative or zero, so the signs are what is checked.
    EXPECT_GT(num, 0);
    EXPECT_GT(den, 0);
}

TEST(SnapGridTest, EveryChoiceHasANameAndAStep)
{
    for (std::int32_t code : {0x403, 0x4000, 1, 0x4002}) {
        const SnapGridTable& table = CSnapGridTable::ForUnits(code);
        for (const SnapGridRow& row : table.rows)
            for (int i = 0; i < row.count; ++i) {
                const auto& choice = row.choices[i];
                ASSERT_LT(std::size_t(choice.stepIndex), table.steps.size());
                EXPECT_GT(table.steps[std::size_t(choice.stepIndex)].den, 0);
                // Name indexes start at 1, hence the - 1: index 1 is the string baseId itself.
                EXPECT_FALSE(LoadString(table.baseId + UINT(choice.nameIndex) - 1).empty());
            }
    }
    // Addresses are compared: related codes must share one table object.
    EXPECT_EQ(&CSnapGridTable::ForUnits(0x404), &CSnapGridTable::ForUnits(0x403));
    EXPECT_EQ(&CSnapGridTable::ForUnits(0x4001), &CSnapGridTable::ForUnits(0x4000));
    EXPECT_NE(&CSnapGridTable::ForUnits(0x4002), &CSnapGridTable::ForUnits(0x4000));
}
