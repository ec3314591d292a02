// The Document Scale & Units dialog without its window: typed ratios reduced and looked up in
// the table of the units, custom entries, scales carried between the unit systems, the
// dimension standard's status, the angle display and the ranges OK checks.

#include "view/models/ScaleUnitsModel.h"

#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

// The tests expect this text from both Apply and Validate for terms that read as numbers but make
// no ratio of whole terms up to 65535. A term that does not read as a number gets "Enter a
// number." instead.
const std::string kRatioTermsMessage = "Enter a ratio whose terms, as whole numbers, are at most 65535: 1 : 2.5 is 2 : 5.";

class ScaleUnitsModelTest : public testing::Test {
protected:
    // Puts the document into its English state. The table test also calls it directly to undo
    // MakeMetric between rows, so it has to set each field that MakeMetric changes.
    void SetUp() override
    {
        doc.m_unitsCode = CDimUnit::kUnitsDecimalInches;
        doc.m_englishUnits = true;
        doc.m_defaultScaleIndex = CScaleTable::kEnglishOneToOne;
        doc.m_dimStandard.Init(DimStandard::kEnglish);
    }
    // The scale index changes together with the system because each system has its own table:
    // index 9 is 3 : 48 in the English one and 1 : 5 in the metric one.
    void MakeMetric()
    {
        doc.m_unitsCode = CDimUnit::kUnitsCentimetres;
        doc.m_englishUnits = false;
        doc.m_defaultScaleIndex = CScaleTable::kMetricOneToOne;
        doc.m_dimStandard.Init(DimStandard::kMetric);
    }
    static std::string Selected(const CScaleUnitsModel& model)
    {
        // A negative selection gives an empty text, so an expectation on it fails instead of
        // indexing the list with a negative number.
        const int at = model.GetScaleSelection();
        return at < 0 ? "" : model.GetScaleList()[std::size_t(at)];
    }
    // Fills the two edits only, as typing does. The scale stays what it was until Apply or a
    // switch of system takes the terms in.
    static void Type(CScaleUnitsModel& model, const char* left, const char* right)
    {
        model.leftText = left;
        model.rightText = right;
    }
    CZandrelDoc doc;
};

TEST_F(ScaleUnitsModelTest, AppliedRatiosAreReducedAndFoundOrShownAsCustom)
{
    struct Row {
        bool metric;
        const char* left;
        const char* right;
        const char* selected;
        int index;
        bool custom;
    };
    // 6 : 12 reduces to 1 : 2, which the English table holds at index 5. 3 : 48 reduces to 1 : 16,
    // which it does not hold, so a custom entry appears with index -1. A term of 0 counts as 1: 0
    // : 5 is 1 : 5, custom in English but index 9 in metric.
    const Row rows[] = {
        {false, "6", "12", "1 : 2", 5, false}, {false, "3", "48", "1 : 16 (custom)", -1, true},
        {false, "0", "0", "1 : 1", 4, false},  {false, "0", "5", "1 : 5 (custom)", -1, true},
        {true, "0", "5", "1 : 5", 9, false},   {false, "65535", "65535", "1 : 1", 4, false},
    };
    for (const Row& row : rows) {
        if (row.metric)
            MakeMetric();
        else
            SetUp();
        CScaleUnitsModel model(doc, false);
        // Counted before Apply, so that a custom ratio shows as exactly one more entry and a ratio
        // found in the table as none.
        const size_t tableEntries = model.GetScaleList().size();
        Type(model, row.left, row.right);
        model.Apply();
        EXPECT_EQ(Selected(model), row.selected) << row.left << " : " << row.right;
        EXPECT_EQ(model.GetScaleIndex(), row.index) << row.left << " : " << row.right;
        EXPECT_EQ(model.GetScaleList().size(), tableEntries + (row.custom ? 1 : 0));
    }
}

TEST_F(ScaleUnitsModelTest, SwitchingSystemsCarriesTheScaleByItsRatio)
{
    // Typed terms act at the next rebuild, without Apply.
    CScaleUnitsModel typed(doc, false);
    Type(typed, "1", "2");
    typed.ClickMetric();
    // Both tables hold 1 : 2, so the ratio comes through the switch without turning custom.
    EXPECT_EQ(Selected(typed), "1 : 2");
    EXPECT_EQ(typed.GetUnitsCode(), CDimUnit::kUnitsCentimetres);
    // Decimal inches become centimetres, the second of the four metric units.
    EXPECT_EQ(typed.GetUnitsList().size(), 4u);
    EXPECT_EQ(typed.GetUnitsSelection(), 1);
    EXPECT_EQ(typed.GetStandardName(), "Metric");
    EXPECT_TRUE(typed.IsHideMetricShown());

    // English 1 : 12 ("1\" = 1'") has no metric twin: 1 : 1.
    CScaleUnitsModel foot(doc, false);
    foot.ChooseScale(7);
    EXPECT_EQ(foot.leftText + ":" + foot.rightText, "1:12");
    foot.ClickMetric();
    EXPECT_EQ(Selected(foot), "1 : 1");
    foot.ClickMetric();
    EXPECT_EQ(foot.GetUnitsCode(), CDimUnit::kUnitsCentimetres) << "Metric again changes nothing";

    // Back to English: feet and fractional inches, without the places.
    foot.ClickEnglish();
    EXPECT_EQ(foot.GetUnitsCode(), CDimUnit::kUnitsFeetFractionalInches);
    EXPECT_FALSE(foot.ArePlacesShown());
    // The second English unit writes its inches as decimals, so the number of places matters again
    // and its control comes back.
    foot.ChooseUnits(1);
    EXPECT_EQ(foot.GetUnitsCode(), CDimUnit::kUnitsFeetDecimalInches);
    EXPECT_TRUE(foot.ArePlacesShown());
}

TEST_F(ScaleUnitsModelTest, ATableScaleStoredUnreducedOpensAsItself)
{
    doc.m_defaultScaleIndex = 9; // 3 : 48
    CScaleUnitsModel model(doc, false);
    // Opening keeps the stored index. Reduced as Apply does it, 3 : 48 would become 1 : 16, a
    // custom entry with index -1, and the drawing would lose its table scale just by opening the
    // dialog.
    EXPECT_EQ(model.GetScaleIndex(), 9);
    EXPECT_EQ(model.leftText + ":" + model.rightText, "3:48");
    // A custom entry would make the list one longer than this.
    EXPECT_EQ(model.GetScaleList().size(), size_t(CScaleTable::kEnglishCount - 1));
}

TEST_F(ScaleUnitsModelTest, ASwitchToEnglishResetsACustomisedStandard)
{
    MakeMetric();
    // One field that differs from what Init set is enough for the status "Custom". The switch then
    // brings in the English standard as Init leaves it, and the change is gone.
    doc.m_dimStandard.leaderLength = 9;
    CScaleUnitsModel model(doc, false);
    EXPECT_EQ(model.GetStatusText(), "Custom");
    model.ClickEnglish();
    EXPECT_EQ(model.GetStatusText(), "Standard");
    EXPECT_EQ(model.GetStandardName(), "ANSI");
}

TEST_F(ScaleUnitsModelTest, AngleDisplayChoices)
{
    CScaleUnitsModel model(doc, false);
    model.ChooseAngleDisplay(0);
    EXPECT_EQ(model.GetAngleDisplay(), 0);
    EXPECT_TRUE(model.AreAnglePlacesShown());
    model.ChooseAngleDisplay(2);
    EXPECT_FALSE(model.AreAnglePlacesShown());
    // The user-defined display is held as the negated number of units to the circle: 16 units are
    // kept as -16 and shown as "16". The sign alone tells it from the degree displays 0 to 2.
    model.ChooseUserDefinedUnits();
    EXPECT_EQ(model.GetAngleDisplay(), -16);
    EXPECT_EQ(model.unitsToCircleText, "16");
    EXPECT_TRUE(model.IsUnitsToCircleShown());

    // The edit acts only in Validate, which negates the count again: "400" gives -400.
    model.unitsToCircleText = "400";
    ScaleUnitsSettings settings;
    ASSERT_FALSE(model.Validate(settings).has_value());
    EXPECT_EQ(settings.angleDisplay, -400);
    model.unitsToCircleText = "0";
    EXPECT_EQ(model.Validate(settings)->text, "Enter an integer between 1 and 30000.");

    // A choice outside the three degree displays lands on the nearest of them.
    for (const auto& [chosen, kept] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
        model.ChooseAngleDisplay(chosen);
        EXPECT_EQ(model.GetAngleDisplay(), kept) << chosen;
        // The first pass also leaves the user-defined display chosen above, so the field for its
        // count has to disappear.
        EXPECT_FALSE(model.IsUnitsToCircleShown());
    }
}

TEST_F(ScaleUnitsModelTest, ADrawingsAngleDisplayFromAFileIsClampedToTheKnownOnes)
{
    // Positive values stop at 2 and negative ones at -30000, the largest count the dialog takes;
    // -400 is in range and stays. INT32_MIN has no positive counterpart in 32 bits, so a clamp
    // that negated first would overflow.
    for (const auto& [stored, kept] : {std::pair{5, 2}, std::pair{127, 2}, std::pair{-70000, -30000},
                                       std::pair{INT32_MIN, -30000}, std::pair{-400, -400}}) {
        doc.m_angleSnap.SetAngleDisplay(stored);
        EXPECT_EQ(doc.GetAngleUnits(), kept) << stored;
        CScaleUnitsModel model(doc, false);
        EXPECT_EQ(model.GetAngleDisplay(), kept) << stored;
        ScaleUnitsSettings settings;
        // A clamped value has to pass the range check of OK, or a drawing with an odd stored value
        // could not be confirmed unchanged.
        EXPECT_FALSE(model.Validate(settings).has_value()) << stored;
    }
}

TEST_F(ScaleUnitsModelTest, OkChecksTheRatioEditsAndPassesTheSettings)
{
    CScaleUnitsModel model(doc, false);
    ScaleUnitsSettings settings;
    // No Apply comes before these two checks: Validate reads the edits as they stand.
    Type(model, "70000", "1");
    EXPECT_EQ(model.Validate(settings)->text, kRatioTermsMessage);
    Type(model, "x", "1");
    EXPECT_EQ(model.Validate(settings)->text, "Enter a number.");
    // The table has an entry for 3 : 48, but Apply reduces the terms first and finds none for 1 :
    // 16. The index is therefore -1 and the ratio travels in customScale.
    Type(model, "3", "48");
    model.Apply();
    model.places = 3;
    ASSERT_FALSE(model.Validate(settings).has_value());
    EXPECT_EQ(settings.unitsCode, CDimUnit::kUnitsDecimalInches);
    EXPECT_EQ(settings.defaultScaleIndex, -1);
    ASSERT_NE(settings.customScale, nullptr);
    EXPECT_EQ(*settings.customScale, (ScaleRatio{1, 16}));
    EXPECT_EQ(settings.places, 3);
    EXPECT_EQ(settings.failureMessageId, 1033u);
}

// A decimal term makes the ratio it means, reduced to whole terms; terms that make no ratio of
// whole terms up to 65535 are refused with a message, by Apply (the scale stays) and by OK.
TEST_F(ScaleUnitsModelTest, DecimalTermsMakeTheirRatioOrAreRefused)
{
    CScaleUnitsModel model(doc, false);
    ScaleUnitsSettings settings;
    // In whole terms 1 : 2.5 is 10 : 25, which reduces to 2 : 5. Apply writes the reduced terms
    // back into the edits.
    Type(model, "1", "2.5");
    EXPECT_FALSE(model.Apply().has_value());
    EXPECT_EQ(model.leftText + " : " + model.rightText, "2 : 5");
    EXPECT_EQ(Selected(model), "2 : 5 (custom)");
    Type(model, " 0.50", "1.0 ");
    ASSERT_FALSE(model.Validate(settings).has_value());
    // Blanks around a term and trailing zeros do not matter. customScale is filled here too,
    // although the English table holds 1 : 2.
    EXPECT_EQ(*settings.customScale, (ScaleRatio{1, 2}));

    // 1 : 2.33333 is 100000 : 233333, which has no common factor and stays over the limit. 131071
    // is over it outright, and cut to 16 bits it would pass as 65535. A comma, a sign or an
    // exponent makes the text no number at all.
    const std::pair<const char*, std::string> refused[] = {{"2.33333", kRatioTermsMessage},
                                                           {"131071", kRatioTermsMessage},
                                                           {"2,5", "Enter a number."},
                                                           {"-2", "Enter a number."},
                                                           {"1e3", "Enter a number."}};
    for (const auto& [right, message] : refused) {
        Type(model, "1", right);
        const std::optional<DialogMessage> applied = model.Apply();
        ASSERT_TRUE(applied.has_value()) << right;
        EXPECT_EQ(applied->text, message) << right;
        // Validate accepted 1 : 2 above without taking it into the model, so the selection is
        // still the 2 : 5 of the last successful Apply.
        EXPECT_EQ(Selected(model), "2 : 5 (custom)") << right;
        ASSERT_TRUE(model.Validate(settings).has_value()) << right;
        EXPECT_EQ(model.Validate(settings)->text, message) << right;
    }
    Type(model, "0.0", "1"); // Apply takes a term of 0 as 1; OK refuses it
    ASSERT_TRUE(model.Validate(settings).has_value());
    EXPECT_EQ(model.Validate(settings)->text, kRatioTermsMessage);
}

TEST_F(ScaleUnitsModelTest, ImportModeOpensOnAutomaticAndPassesTheAutomaticPair)
{
    CScaleUnitsModel model(doc, true);
    EXPECT_TRUE(model.IsAutomaticSelected());
    EXPECT_EQ(Selected(model), "Automatic");
    EXPECT_EQ(model.GetScaleList().back(), "Automatic");
    EXPECT_EQ(model.leftText, "");
    EXPECT_EQ(model.rightText, "");
    ScaleUnitsSettings settings;
    // Both edits are empty, yet OK accepts them because "Automatic" is the selected entry.
    ASSERT_FALSE(model.Validate(settings).has_value());
    EXPECT_EQ(settings.defaultScaleIndex, CScaleTable::kEnglishCount);
    EXPECT_EQ(*settings.customScale, CScaleUnitsModel::kAutomatic);

    // Automatic is carried to the other system's automatic entry.
    model.ClickMetric();
    EXPECT_EQ(Selected(model), "Automatic");
    EXPECT_EQ(model.GetScaleIndex(), CScaleTable::kMetricCount);
    // Choosing an ordinary entry leaves "Automatic" and fills the edits again.
    model.ChooseScale(4);
    EXPECT_EQ(model.leftText + ":" + model.rightText, "2:1");
}

// Typed terms never mean "Automatic", not even its own pair: they are reduced like any ratio.
TEST_F(ScaleUnitsModelTest, ImportModeTakesATypedAutomaticPairAsARatio)
{
    CScaleUnitsModel model(doc, true);
    Type(model, "65535", "65535");
    model.Apply();
    EXPECT_FALSE(model.IsAutomaticSelected());
    EXPECT_EQ(Selected(model), "1 : 1");
    ScaleUnitsSettings settings;
    ASSERT_FALSE(model.Validate(settings).has_value());
    EXPECT_EQ(settings.defaultScaleIndex, CScaleTable::kEnglishOneToOne);

    // 65535 is still allowed as a single term and 1 : 65535 cannot be reduced, so it becomes a
    // custom entry.
    Type(model, "1", "65535");
    model.Apply();
    EXPECT_EQ(Selected(model), "1 : 65535 (custom)");
    ASSERT_FALSE(model.Validate(settings).has_value());
    EXPECT_EQ(settings.defaultScaleIndex, -1);
    EXPECT_EQ(*settings.customScale, (ScaleRatio{1, 65535}));
}

} // namespace
