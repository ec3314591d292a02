// The dimension format and standard dialogs apart from their windows: the leader and text
// display rule, the revert boxes, what is enabled, the change mask of OK and the number fields'
// limits and decimals.

#include "view/models/DimFormatDialogModels.h"
#include "view/controls/NumberField.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using F = CDimFormatFields;

// Builds one default format for each type, stored at the index equal to its type: linear at 0,
// radial at 1, angular at 2. The tests below pick a format by that index, and the models take the
// whole array.
std::array<DimFormat, 3> DefaultFormats(bool metric)
{
    std::array<DimFormat, 3> formats;
    for (std::int16_t type = 0; type < 3; ++type)
        formats[std::size_t(type)].Init(type, metric);
    return formats;
}

DimStandard Standard(std::int16_t units)
{
    DimStandard standard;
    standard.Init(units);
    return standard;
}

} // namespace

// The rule works in both directions, and the later choice wins: choosing a leader forces the text
// to Horizontal, and choosing another text display removes the leader. Choosing no leader, or
// choosing Horizontal, leaves the other setting alone.
TEST(DimFormatModel, ALeaderNeedsHorizontalTextAndOtherTextDropsTheLeader)
{
    struct Case {
        const char* what;
        int display, leader;
        int chooseLeader, chooseDisplay; // -1: not chosen
        int wantDisplay, wantLeader;
    };
    // In the first row the text is Above and a left leader is chosen, so the display must end as
    // Horizontal. In the third the leader is there first and Below is chosen, so the leader must
    // end as None.
    const Case cases[] = {
        {"Left while Above", DimFormat::kAbove, DimFormat::kLeaderNone, DimFormat::kLeaderLeft, -1,
         DimFormat::kHorizontal, DimFormat::kLeaderLeft},
        {"None keeps Along Line", DimFormat::kAlongLine, DimFormat::kLeaderRight, DimFormat::kLeaderNone, -1,
         DimFormat::kAlongLine, DimFormat::kLeaderNone},
        {"Below with a leader", DimFormat::kHorizontal, DimFormat::kLeaderLeft, -1, DimFormat::kBelow,
         DimFormat::kBelow, DimFormat::kLeaderNone},
        {"Horizontal keeps the leader", DimFormat::kHorizontal, DimFormat::kLeaderRight, -1, DimFormat::kHorizontal,
         DimFormat::kHorizontal, DimFormat::kLeaderRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<DimFormat, 3> formats = DefaultFormats(false);
        // Slot 0 is the linear format, the type both models are opened on, so the same starting
        // state reaches each of them.
        formats[0].textDisplay = std::int16_t(c.display);
        formats[0].leader = std::int16_t(c.leader);
        CDimFormatModel setDefaults(DimFormat::kLinear, DimStandard::kEnglish, formats);
        CEditDimFormatModel editSelected(formats[0], Standard(DimStandard::kEnglish), {});
        // Generic because the two dialogs have separate model classes; both offer ChooseLeader,
        // ChooseTextDisplay and shown, so one body can hold them to the same rule.
        const auto choose = [&](auto& model) {
            if (c.chooseLeader >= 0)
                model.ChooseLeader(c.chooseLeader);
            if (c.chooseDisplay >= 0)
                model.ChooseTextDisplay(c.chooseDisplay);
            EXPECT_EQ(model.shown.textDisplay, c.wantDisplay);
            EXPECT_EQ(model.shown.leader, c.wantLeader);
        };
        choose(setDefaults);
        choose(editSelected);
    }
}

TEST(DimFormatModel, RevertIsCheckedAndDisabledExactlyWhileTheFormatEqualsTheDefaults)
{
    CDimFormatModel model(DimFormat::kRadial, DimStandard::kEnglish, DefaultFormats(false));
    EXPECT_TRUE(model.IsRevertChecked());
    EXPECT_FALSE(model.IsEnabled(F::kRevert));
    EXPECT_EQ(model.shown.leader, DimFormat::kLeaderLeft); // the English radial default

    // Any change unchecks and enables the box: a check box, a combo, a tolerance typed.
    const std::function<void(CDimFormatModel&)> changes[] = {
        [](CDimFormatModel& m) {
            // A value written straight into shown is followed by ControlsChanged, so that the
            // model takes note of it. The Choose methods in the other entries need no such call.
            m.shown.textFramed = true;
            m.ControlsChanged();
        },
        [](CDimFormatModel& m) { m.ChooseTolerance(DimFormat::kToleranceOne); },
        [](CDimFormatModel& m) {
            // The second tolerance counts as a change even though no tolerance kind is chosen with
            // it.
            m.shown.tolerance2 = 0.25;
            m.ControlsChanged();
        },
        [](CDimFormatModel& m) { m.ChooseLeader(DimFormat::kLeaderRight); },
    };
    // Each change starts from a new model at the defaults, so it has to clear the box alone,
    // without help from the change before.
    for (const auto& change : changes) {
        CDimFormatModel changed(DimFormat::kRadial, DimStandard::kEnglish, DefaultFormats(false));
        change(changed);
        EXPECT_FALSE(changed.IsRevertChecked());
        EXPECT_TRUE(changed.IsEnabled(F::kRevert));
        // Checking it brings the defaults back and disables it again.
        changed.Revert();
        EXPECT_TRUE(changed.IsRevertChecked());
        EXPECT_FALSE(changed.IsEnabled(F::kRevert));
        // Compared with a freshly initialised format and not with the array the model was given; a
        // mask of 0 means that no tracked field differs.
        DimFormat defaults;
        defaults.Init(DimFormat::kRadial, false);
        EXPECT_EQ(changed.shown.ChangeMask(defaults), 0);
    }

    // The defaults are those of the unit system: a metric linear format shows text above.
    const std::array<DimFormat, 3> english = DefaultFormats(false);
    // The same English formats count as edited under a metric standard, because the comparison is
    // with the defaults of the standard's own units. Given the metric formats, the box is checked.
    EXPECT_FALSE(CDimFormatModel(DimFormat::kLinear, DimStandard::kMetric, english).IsRevertChecked());
    EXPECT_TRUE(CDimFormatModel(DimFormat::kLinear, DimStandard::kMetric, DefaultFormats(true)).IsRevertChecked());
}

TEST(DimFormatModel, SwitchingTypesKeepsEachTypesEditsAndOkWritesAllThree)
{
    std::array<DimFormat, 3> formats = DefaultFormats(false);
    // Label, its flag and round-off get values that differ from the defaults, so that the end of
    // the test can tell whether Apply left them alone or reset them.
    formats[0].label = "keep";
    formats[0].labelShown = true;
    formats[0].roundOff = 3;
    CDimFormatModel model(DimFormat::kLinear, DimStandard::kEnglish, formats);
    model.shown.textFramed = true;
    model.shown.tolerance1 = 0.125;
    model.ChooseTolerance(DimFormat::kToleranceOne);
    // Switching type has to put the shown linear values aside before it loads the angular ones.
    // Otherwise the frame and the tolerance would be lost, or would turn up on the angular page.
    model.ChooseType(DimFormat::kAngular);
    EXPECT_EQ(model.GetType(), DimFormat::kAngular);
    EXPECT_FALSE(model.shown.textFramed);
    model.shown.arrowsInside = false;
    model.ControlsChanged();
    model.ChooseType(DimFormat::kLinear);
    EXPECT_TRUE(model.shown.textFramed);
    EXPECT_EQ(model.shown.tolerance, DimFormat::kToleranceOne);
    EXPECT_EQ(model.shown.tolerance1, 0.125);

    // Cancel: the caller's formats were never touched.
    EXPECT_FALSE(formats[0].textFramed);
    // Apply writes the three types, not just the one on show: the frame lands in slot 0 and the
    // arrow change in slot 2, while slot 1, which was not edited, keeps its arrows inside.
    model.Apply(formats);
    EXPECT_TRUE(formats[0].textFramed);
    EXPECT_FALSE(formats[2].arrowsInside);
    EXPECT_TRUE(formats[1].arrowsInside);
    // What the dialog does not show keeps its value.
    EXPECT_EQ(formats[0].label, "keep");
    EXPECT_TRUE(formats[0].labelShown);
    EXPECT_EQ(formats[0].roundOff, 3);
    // The slots must still match their types afterwards, since the array is indexed by type.
    for (int type = 0; type < 3; ++type)
        EXPECT_EQ(formats[std::size_t(type)].type, type);
}

TEST(DimFormatModel, ControlsAreEnabledByTypeAndTolerance)
{
    struct Case {
        int type, tolerance, id;
        bool setDefaults, editSelected;
    };
    // The two dialogs differ only in the last two rows: round-off stays enabled in Set Defaults,
    // but in Edit Selected it is disabled for limits and for angular dimensions. Tolerance1 needs
    // a tolerance of at least 1 and Tolerance2 at least 2. Radial dimensions have no witness
    // lines, and angular ones have neither a text display nor a leader to choose.
    const Case cases[] = {
        {DimFormat::kRadial, 0, F::kWitnessLines, false, false},
        {DimFormat::kLinear, 0, F::kWitnessLines, true, true},
        {DimFormat::kAngular, 0, F::kTextDisplay, false, false},
        {DimFormat::kAngular, 0, F::kLeader, false, false},
        {DimFormat::kLinear, 0, F::kLeader, true, true},
        {DimFormat::kRadial, 0, F::kSymbol, true, true},
        {DimFormat::kLinear, 0, F::kSymbol, false, false},
        {DimFormat::kLinear, 0, F::kTolerance1, false, false},
        {DimFormat::kLinear, 1, F::kTolerance1, true, true},
        {DimFormat::kLinear, 1, F::kTolerance2, false, false},
        {DimFormat::kLinear, 2, F::kTolerance2, true, true},
        {DimFormat::kLinear, 2, F::kRoundOff, true, true},
        {DimFormat::kLinear, DimFormat::kLimits, F::kRoundOff, true, false},
        {DimFormat::kAngular, 0, F::kRoundOff, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " tolerance " << c.tolerance << " id " << c.id);
        std::array<DimFormat, 3> formats = DefaultFormats(false);
        // The tolerance is set before the models are built, so this loop tests the enabling on
        // opening; the block after it tests the enabling after a choice.
        formats[std::size_t(c.type)].tolerance = std::int16_t(c.tolerance);
        CDimFormatModel setDefaults(c.type, DimStandard::kEnglish, formats);
        EXPECT_EQ(setDefaults.IsEnabled(c.id), c.setDefaults);
        CEditDimFormatModel editSelected(formats[std::size_t(c.type)], Standard(DimStandard::kEnglish), {});
        EXPECT_EQ(editSelected.IsEnabled(c.id), c.editSelected);
    }

    // Choosing the tolerance moves the enabling with it.
    std::array<DimFormat, 3> formats = DefaultFormats(false);
    CEditDimFormatModel edit(formats[0], Standard(DimStandard::kEnglish), {"1/16", "1/8"});
    // Limits uses both tolerance fields and turns round-off off. Going back to one tolerance has
    // to undo both effects.
    edit.ChooseTolerance(DimFormat::kLimits);
    EXPECT_FALSE(edit.IsEnabled(F::kRoundOff));
    EXPECT_TRUE(edit.IsEnabled(F::kTolerance2));
    edit.ChooseTolerance(DimFormat::kToleranceOne);
    EXPECT_TRUE(edit.IsEnabled(F::kRoundOff));
    EXPECT_FALSE(edit.IsEnabled(F::kTolerance2));
    // The model puts "None" ahead of the round-off names passed in, so a given name sits one place
    // further down the list than in the caller's vector.
    EXPECT_EQ(edit.GetRoundOffChoices(), (std::vector<std::string>{"None", "1/16", "1/8"}));
}

TEST(DimFormatModel, ToleranceFieldsShowDegreesInchesOrMillimetres)
{
    struct Case {
        int type;
        std::int16_t units;
        int precision;
        const char* unit;
        const char* typeName;
    };
    // The angular row is metric and still expects degrees, because for angles the type decides the
    // unit. For the other two types the unit system decides between inches and millimetres.
    for (const Case& c : {Case{DimFormat::kAngular, DimStandard::kMetric, 4, "°", "Angular"},
                          Case{DimFormat::kLinear, DimStandard::kEnglish, 4, "in", "Linear"},
                          Case{DimFormat::kRadial, DimStandard::kMetric, 4, "mm", "Radial"}}) {
        SCOPED_TRACE(c.typeName);
        CDimFormatModel setDefaults(c.type, c.units, DefaultFormats(c.units == DimStandard::kMetric));
        EXPECT_EQ(setDefaults.GetTolerancePrecision(), c.precision);
        EXPECT_EQ(setDefaults.GetToleranceUnit(), c.unit);
        DimFormat format;
        // The format is initialised as English even for the metric rows, so a unit taken from the
        // format and not from the standard would show up here.
        format.Init(std::int16_t(c.type), false);
        // The edited dimension's own standard decides, not the drawing.
        CEditDimFormatModel edit(format, Standard(c.units), {});
        EXPECT_EQ(edit.GetToleranceUnit(), c.unit);
        EXPECT_EQ(edit.GetTypeName(), c.typeName);
    }
    EXPECT_EQ(F::Choices(F::kTolerance), (std::vector<std::string>{"None", "One", "Two", "Limits"}));
    EXPECT_EQ(F::Choices(F::kTextDisplay).size(), 4u);
}

TEST(EditDimFormatModel, OkAnswersWhatChangedWithTheStandardAsBit0x8000)
{
    const DimStandard english = Standard(DimStandard::kEnglish);
    DimFormat original;
    original.Init(DimFormat::kLinear, false);

    struct Case {
        const char* what;
        std::function<void(CEditDimFormatModel&)> edit;
        std::uint16_t mask;
    };
    // Each changed field contributes its own bit, and several are joined: a label with its flag
    // gives two. Choosing the leader gives the leader bit alone, because an English linear format
    // already has horizontal text and the display need not change.
    const Case cases[] = {
        {"nothing", [](CEditDimFormatModel&) {}, 0},
        {"only the standard",
         [](CEditDimFormatModel& m) { m.standard.leaderLength = 0.5; }, DimFormat::kChangedStandard},
        {"the leader", [](CEditDimFormatModel& m) { m.ChooseLeader(DimFormat::kLeaderRight); },
         DimFormat::kChangedLeader},
        {"the label and its flag",
         [](CEditDimFormatModel& m) {
             m.shown.label = "A";
             m.shown.labelShown = true;
         },
         DimFormat::kChangedLabel | DimFormat::kChangedLabelShown},
        {"round-off and standard",
         [](CEditDimFormatModel& m) {
             m.shown.roundOff = 2;
             m.standard.toleranceTextScale = 50;
         },
         DimFormat::kChangedRoundOff | DimFormat::kChangedStandard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records are fresh copies for each case, since Apply overwrites them and a leftover
        // edit would alter the next mask.
        DimFormat format = original;
        DimStandard standard = english;
        CEditDimFormatModel model(format, standard, {"a", "b"});
        c.edit(model);
        // The caller's records change only on OK.
        EXPECT_EQ(format.ChangeMask(original), 0);
        EXPECT_TRUE(standard == english);
        // Apply does two jobs: it returns the mask of what differed from the caller's records and
        // then brings those records up to date. The mask therefore has to be worked out before the
        // copy; afterwards it would be 0.
        EXPECT_EQ(model.Apply(format, standard), c.mask);
        EXPECT_EQ(format.ChangeMask(model.shown), 0);
        EXPECT_TRUE(standard == model.standard);
        EXPECT_EQ(format.type, DimFormat::kLinear);
    }
}

TEST(DimStandardModel, FieldsClampAndShowTheirDecimals)
{
    struct Case {
        const char* what;
        std::int16_t units;
        bool withRevert;
        int field;
        const char* typed;
        const char* shown;
    };
    // Percent fields 5 and 6 are whole numbers from 25 to 200. Lengths start at 0 and end at 4 in
    // English units, with four decimals, or at 100 in metric. The withRevert flag also decides the
    // metric decimals: two with it and one without, so 2.345 becomes 2.35 or 2.3.
    const Case cases[] = {
        {"tolerance text scale above 200", DimStandard::kEnglish, true, 5, "300", "200"},
        {"tolerance space scale below 25", DimStandard::kMetric, false, 6, "3", "25"},
        {"an English length", DimStandard::kEnglish, true, 0, "0.01", "0.0100"},
        {"an English length past 4", DimStandard::kEnglish, false, 4, "9", "4.0000"},
        {"a metric length in dialog 220", DimStandard::kMetric, true, 1, "2.345", "2.35"},
        {"a metric length in dialog 221", DimStandard::kMetric, false, 9, "2.345", "2.3"},
        {"a metric length past 100", DimStandard::kMetric, true, 7, "250", "100.00"},
        {"a negative length", DimStandard::kEnglish, true, 8, "-1", "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDimStandardModel model(Standard(c.units), c.withRevert);
        CNumberField field;
        const NumberFieldLimits limits = model.GetFieldLimits(c.field);
        ApplyNumberFieldLimits(field, limits);
        // Whole-number fields are filled through SetLong and the others through SetDouble,
        // although GetField returns both kinds the same way.
        if (limits.integer)
            field.SetLong(long(model.GetField(c.field)));
        else
            field.SetDouble(model.GetField(c.field));
        // SetText only stands for the typing; Commit follows it before the clamped and rounded
        // text is checked.
        field.SetText(c.typed);
        field.Commit();
        EXPECT_EQ(field.GetText(), c.shown);
        // The model receives the committed value, not the typed text, so 300 in field 5 is stored
        // as 200.
        model.SetField(c.field, field.GetDouble());
        EXPECT_DOUBLE_EQ(model.GetField(c.field), field.GetDouble());
    }
}

TEST(DimStandardModel, RevertShowsTheDefaultsAndUncheckingBringsTheEditsBack)
{
    DimStandard edited = Standard(DimStandard::kMetric);
    // Both values differ from the metric defaults, so the box starts unchecked. They come back
    // below as fields 0 and 6.
    edited.witnessExtension = 7;
    edited.toleranceSpaceScale = 150;
    CDimStandardModel model(edited, true);
    EXPECT_EQ(model.GetStandardName(), "Metric");
    EXPECT_EQ(model.GetUnitsName(), "Millimeters");
    EXPECT_FALSE(model.IsRevertChecked());
    model.SetField(1, 4.5); // typed before the click
    // Checking the box replaces working with the defaults but keeps the edits aside, including the
    // 4.5 entered after opening. Unchecking restores all three values; going back to the standard
    // the dialog opened with would lose field 1.
    model.Revert(true);
    EXPECT_TRUE(model.working == Standard(DimStandard::kMetric));
    model.Revert(false);
    EXPECT_EQ(model.GetField(0), 7);
    EXPECT_EQ(model.GetField(1), 4.5);
    EXPECT_EQ(model.GetField(6), 150);

    DimStandard caller = Standard(DimStandard::kMetric);
    // Apply hands over working as it stands at that moment, here the restored edits and not the
    // defaults.
    model.Apply(caller);
    EXPECT_TRUE(caller == model.working);

    CDimStandardModel english(Standard(DimStandard::kEnglish), false);
    EXPECT_EQ(english.GetStandardName(), "ANSI");
    EXPECT_EQ(english.GetUnitsName(), "Inches");
}
