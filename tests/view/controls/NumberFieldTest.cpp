// The number field without its window: plain numbers clamped and shown with their decimals,
// angle and length text read in the drawing's units, unreadable text bringing back the last
// good value, and numbers read and shown the same under a decimal-comma locale.

#include "view/controls/NumberField.h"

#include "dimensions/units/DimUnit.h"
#include "support/FakeShapeDocument.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// One document unit in Fixed; at the fixture's 72 units to the inch, 144 * kPoint is 2 inches.
constexpr Fixed kPoint = kFixedOne;

class NumberFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Decimal inches, 72 document units (points) to the inch, at 1 : 1.
        m_doc.dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 2);
        m_field.SetDocument(&m_doc);
    }
    testsupport::CFakeShapeDocument m_doc;
    CNumberField m_field;
};

TEST_F(NumberFieldTest, PlainNumbersAreClampedAndShownWithTheirDecimals)
{
    m_field.SetRange(1, 100);
    // A value setter has to come before the typed text: it gives the field its mode, and Commit
    // leaves the text alone while the mode is kNone.
    m_field.SetDouble(50);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // 250 falls to the upper limit and -3 rises to the lower one; 3.14159 is inside the range and
    // only loses digits to the two decimals used when no precision is set.
    const Case cases[] = {
        {"250", "100.00"}, {"-3", "1.00"}, {"3.14159", "3.14"}, {"", "1.00"}, {"42", "42.00"}};
    for (const Case& c : cases) {
        m_field.SetText(c.typed);
        m_field.Commit();
        EXPECT_EQ(m_field.GetText(), c.shown) << c.typed;
    }

    m_field.SetLong(7);
    EXPECT_EQ(m_field.GetText(), "7");
    EXPECT_EQ(m_field.GetLong(), 7);
    m_field.SetLong(1000);
    EXPECT_EQ(m_field.GetText(), "100") << "SetLong clamps to the floating limits";

    // With no range set a negative value stays as it is. -2.25 is exact in binary, so one decimal
    // is a true tie, and the expected text takes the even digit.
    CNumberField unlimited;
    unlimited.SetPrecision(1);
    unlimited.SetDouble(-2.25);
    EXPECT_EQ(unlimited.GetText(), "-2.2");
}

TEST_F(NumberFieldTest, LengthTextIsReadInTheDrawingsUnitsAndClampedToTheFixedLimits)
{
    m_field.SetLongRange(0, 256 * kPoint);
    m_field.SetFixedValue(CNumberField::kLength, 144 * kPoint);
    // Only the first four characters are pinned here; the whole text is kept so that later steps
    // can be compared with it.
    const std::string shown = m_field.GetText();
    EXPECT_EQ(shown.substr(0, 4), "2.00");

    // 300 points is 4.1667 inches: clamped to 256 points.
    m_field.SetText("4.1667");
    m_field.Commit();
    EXPECT_EQ(m_field.GetFixedValue(), 256 * kPoint);

    // A unit name is read as that unit.
    m_field.SetText("2 in");
    m_field.Commit();
    EXPECT_EQ(m_field.GetFixedValue(), 144 * kPoint);
    EXPECT_EQ(m_field.GetText(), shown);

    // Unreadable text brings back the last good value.
    m_field.SetText("1.5 parsecs");
    // The leading 1.5 must not be taken by itself, which would give 108 points; the unknown unit
    // name rejects the whole text.
    m_field.Commit();
    EXPECT_EQ(m_field.GetFixedValue(), 144 * kPoint);
    EXPECT_EQ(m_field.GetText(), shown);
}

TEST_F(NumberFieldTest, AngleTextIsReadAndBadTextRestoresTheAngle)
{
    m_field.SetFixedValue(CNumberField::kAngle, 45 * kFixedOne);
    const std::string shown = m_field.GetText();
    m_field.SetText("30");
    m_field.Commit();
    EXPECT_EQ(m_field.GetFixedValue(), 30 * kFixedOne);
    m_field.SetText("north");
    m_field.Commit();
    EXPECT_EQ(m_field.GetFixedValue(), 30 * kFixedOne);
    m_field.SetFixedValue(CNumberField::kAngle, 45 * kFixedOne);
    EXPECT_EQ(m_field.GetText(), shown);
}

TEST_F(NumberFieldTest, NumbersIgnoreADecimalCommaLocale)
{
    // setlocale returns storage that a later call may overwrite, so the name is copied before the
    // switch.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps makes this locale";
    m_field.SetText("3.14");
    const double read = m_field.GetDouble();
    m_field.Commit();
    const std::string plain = m_field.GetText();
    m_field.SetFixedValue(CNumberField::kLength, 72 * kPoint + kPoint / 2);
    m_field.SetText("2.5");
    // 2.5 inches are 180 points; a read that expected a comma would stop at the point and give 2
    // inches, 144 points.
    m_field.Commit();
    const Fixed length = m_field.GetFixedValue();
    // The locale belongs to the whole process, so it is put back before the checks, which use
    // values saved in locals.
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(read, 3.14);
    EXPECT_EQ(plain, "3.14");
    EXPECT_EQ(length, 180 * kPoint);
}

TEST_F(NumberFieldTest, LettersAreSwallowedExceptInLengthFieldsAndHighCodesAlways)
{
    m_field.SetDouble(1);
    for (int code : {int('a'), int('Z'), int('e'), 128, 0xE9})
        EXPECT_FALSE(m_field.AcceptsChar(code)) << code;
    for (int code : {'0', '9', '-', '+', '.', ' ', '\'', '"', '/', '\b', '\t'})
        EXPECT_TRUE(m_field.AcceptsChar(code)) << code;
    m_field.SetFixedValue(CNumberField::kAngle, 0);
    EXPECT_FALSE(m_field.AcceptsChar('d'));
    // Length text may carry a unit name such as "in", so letters have to pass in this mode.
    m_field.SetFixedValue(CNumberField::kLength, 0);
    EXPECT_TRUE(m_field.AcceptsChar('i'));
    EXPECT_FALSE(m_field.AcceptsChar(0xB5));
}

TEST(NumberFieldModeTest, CommitWithoutAModeDoesNothing)
{
    CNumberField field;
    field.SetText("12");
    // A floating field would rewrite this as "12.00".
    field.Commit();
    EXPECT_EQ(field.GetText(), "12");
    EXPECT_EQ(field.GetMode(), CNumberField::kNone);
}

} // namespace
