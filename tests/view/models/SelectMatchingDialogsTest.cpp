// The Select Special and Object Information dialogs apart from their windows: the kind and
// sub-kind lists, which controls take clicks, what each picker cell chooses and marks, the
// swatch pictures and the object-information fields.

#include "view/ViewTestSupport.h"

#include "geometry/drawing/DrawDocument.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/PatternMenu.h"
#include "view/models/SelectMatchingDialogs.h"

#include "platform/drawing/GdiObject.h"

#include <gtest/gtest.h>

using namespace viewtest;
namespace SC = SelectMatchingControl;

namespace {

TEST(SelectMatchingDlgModel, KindListFillsShowsAndHidesTheSubKindList)
{
    EXPECT_EQ(CSelectMatchingDlgModel::KindTexts(),
              (std::vector<std::string>{"All", "Text", "General Shape", "Dimension"}));
    CSelectMatchingDlgModel model;
    EXPECT_FALSE(model.IsSubKindShown());
    // -1 means that the kind has no sub-kinds; 0 would be the row "All" of a sub-kind list.
    EXPECT_EQ(model.GetCriteria().subKind, -1);

    struct Case {
        int kind;
        std::size_t rows;
        const char* first;
        const char* last;
    };
    // The kinds are rows of KindTexts: 2 is "General Shape" and 3 is "Dimension". Each choice of a
    // kind starts at sub-kind 0, so row 14 left by the first pass must not carry over into the
    // list of 9.
    for (const Case& c : {Case{2, 15, "All", "Parallel Polylines"}, Case{3, 9, "All", "Angular"}}) {
        model.ChooseKind(c.kind);
        ASSERT_TRUE(model.IsSubKindShown()) << c.kind;
        ASSERT_EQ(model.GetSubKindTexts().size(), c.rows);
        EXPECT_EQ(model.GetSubKindTexts().front(), c.first);
        EXPECT_EQ(model.GetSubKindTexts().back(), c.last);
        EXPECT_EQ(model.GetCriteria().subKind, 0);
        model.ChooseSubKind(int(c.rows)); // past the list: kept
        EXPECT_EQ(model.GetCriteria().subKind, 0);
        model.ChooseSubKind(int(c.rows) - 1);
        EXPECT_EQ(model.GetCriteria().subKind, int(c.rows) - 1);
    }
    // The loop ended on kind 3, so this reads the "Dimension" list.
    EXPECT_EQ(model.GetSubKindTexts()[5], "Diameter");

    // "Dimension" and then "All" again hides the list; "Text" has none either.
    for (const int kind : {0, 1}) {
        // Each pass goes through "Dimension" first, so that there is a list and a chosen row to
        // clear.
        model.ChooseKind(3);
        model.ChooseKind(kind);
        EXPECT_FALSE(model.IsSubKindShown());
        EXPECT_TRUE(model.GetSubKindTexts().empty());
        EXPECT_EQ(model.GetCriteria().kind, kind);
        EXPECT_EQ(model.GetCriteria().subKind, -1);
    }
}

TEST(SelectMatchingDlgModel, RadioButtonsAndSwatchesTakeClicksOnlyWhileTheirCriterionIsTicked)
{
    const int controls[] = {SC::kPenColor,     SC::kPenPattern,  SC::kPenColorSwatch,  SC::kPenPatternSwatch,
                            SC::kFillColor,    SC::kFillPattern, SC::kFillColorSwatch, SC::kFillPatternSwatch,
                            SC::kWeightSwatch, SC::kDashSwatch};
    // Collects the ids in the order of the array above. The expected lists below must keep that
    // order, since vectors compare element by element.
    const auto enabled = [&](const CSelectMatchingDlgModel& model) {
        std::vector<int> ids;
        for (const int id : controls)
            if (model.IsEnabled(id))
                ids.push_back(id);
        return ids;
    };
    CSelectMatchingDlgModel model;
    EXPECT_TRUE(enabled(model).empty()); // the dialog opens with all of them disabled

    struct Step {
        int control;
        bool checked;
        std::vector<int> enabled;
    };
    // The steps build on each other, so their order counts. Ticking pen or fill enables both of
    // its radio buttons but only the swatch of the chosen one: after kPenOn that is the colour
    // swatch, and kPenPattern swaps it for the pattern swatch. Weight and dash have a single
    // swatch each.
    const Step steps[] = {
        {SC::kPenOn, true, {SC::kPenColor, SC::kPenPattern, SC::kPenColorSwatch}},
        {SC::kPenPattern, true, {SC::kPenColor, SC::kPenPattern, SC::kPenPatternSwatch}},
        {SC::kFillOn,
         true,
         {SC::kPenColor, SC::kPenPattern, SC::kPenPatternSwatch, SC::kFillColor, SC::kFillPattern,
          SC::kFillColorSwatch}},
        {SC::kPenOn, false, {SC::kFillColor, SC::kFillPattern, SC::kFillColorSwatch}},
        {SC::kFillPattern, true, {SC::kFillColor, SC::kFillPattern, SC::kFillPatternSwatch}},
        {SC::kFillColor, true, {SC::kFillColor, SC::kFillPattern, SC::kFillColorSwatch}},
        {SC::kFillOn, false, {}},
        {SC::kWeightOn, true, {SC::kWeightSwatch}},
        {SC::kDashOn, true, {SC::kWeightSwatch, SC::kDashSwatch}},
        {SC::kWeightOn, false, {SC::kDashSwatch}},
    };
    for (const Step& step : steps) {
        model.Click(step.control, step.checked);
        EXPECT_EQ(enabled(model), step.enabled) << "after " << step.control << " " << step.checked;
    }
    // The pen's kind was kept while it was unticked.
    model.Click(SC::kPenOn, true);
    EXPECT_TRUE(model.IsChecked(SC::kPenPattern));
    EXPECT_FALSE(model.IsChecked(SC::kPenColor));
    const SelectMatchingCriteria& c = model.GetCriteria();
    // The dash is still ticked from the ninth step. fillPattern is false because the sixth step
    // went back to colour before the fill was unticked.
    EXPECT_TRUE(c.penOn && c.penPattern && c.dashOn);
    EXPECT_FALSE(c.fillOn || c.fillPattern || c.weightOn);
}

// These tests need the drawing and the host window of ViewTest. The suite has its own name because
// googletest does not let TEST and TEST_F share one.
class SelectMatchingPickerTest : public ViewTest {};

TEST_F(SelectMatchingPickerTest, ColourAndPatternCellsChooseTheEntryTheyShowAndTheNoneCellNothing)
{
    Open(200, 200);
    CSelectMatchingDlgModel model;
    const CPalette* palette = doc->GetColorPalette();
    ASSERT_NE(palette, nullptr);
    // Entry 6 is chosen below, so the palette needs at least seven entries.
    ASSERT_GT(palette->GetEntryCount(), 6);

    for (const int swatch : {SC::kPenColorSwatch, SC::kFillColorSwatch}) {
        const bool pen = swatch == SC::kPenColorSwatch;
        CColorMenu menu;
        menu.Create(palette, pen ? 1107 : 1105, kSelectMatchingColorBase);
        // The marked cell shows the current value's colour (pen 1, fill 0 at first).
        const int current = pen ? 1 : 0;
        const int marked = menu.FindItem(model.GetMarkedId(swatch));
        ASSERT_GE(marked, 0);
        // A cell carries its resolved colour, so the palette reference of the current entry is
        // resolved the same way before the two are compared.
        EXPECT_EQ(COLORREF(menu.GetItems()[std::size_t(marked)].data),
                  ResolvePaletteColor(palette, COLORREF(kPaletteRef + current)));
        // The cell showing entry 6 chooses 6.
        const COLORREF six = ResolvePaletteColor(palette, COLORREF(kPaletteRef + 6));
        const auto cell =
            std::find_if(menu.GetItems().begin(), menu.GetItems().end(), [&](const PickerItem& item) {
                // Grayed cells and the "none" cell at the base id are passed over, since neither
                // chooses an entry even if its data happened to equal the colour sought.
                return !item.grayed && item.id > kSelectMatchingColorBase && COLORREF(item.data) == six;
            });
        ASSERT_NE(cell, menu.GetItems().end());
        model.ChooseFromPicker(swatch, cell->id);
        EXPECT_EQ(pen ? model.GetCriteria().penValue : model.GetCriteria().fillValue, 6);
        // The "none" cell is no palette entry: the value stays.
        model.ChooseFromPicker(swatch, kSelectMatchingColorBase);
        EXPECT_EQ(pen ? model.GetCriteria().penValue : model.GetCriteria().fillValue, 6);
        EXPECT_EQ(model.GetMarkedId(swatch), cell->id);

        // The swatch shows that colour.
        host.Resize({40, 20});
        auto dc = host.CreateClientDC();
        PaintSelectMatchingSwatch(*dc, swatch, RECT{0, 0, 40, 20}, model.GetCriteria(), *doc);
        dc.reset();
        // (20, 10) is the middle of the 40 by 20 swatch, away from its edges.
        EXPECT_EQ(host.Pixel(20, 10), six);
    }

    const CPackedItemArray& list = doc->GetFillList();
    ASSERT_GT(list.size(), 3u);
    CPatternMenu patterns;
    patterns.Create(list.data(), int(list.size()), 1110, kSelectMatchingPatternBase, 800);
    // Cell i + 1 shows entry i: its id chooses i and is the one marked afterwards.
    const int entry = int(list.size()) - 1;
    // The last entry is the strictest case for the shift by one. With 40 entries, entry 39 sits in
    // cell 40 under the base id + 40.
    const int cell = patterns.FindItem(kSelectMatchingPatternBase + 1 + UINT(entry));
    ASSERT_GE(cell, 0);
    EXPECT_EQ(patterns.GetItems()[std::size_t(cell)].data, entry + 1);
    model.ChooseFromPicker(SC::kPenPatternSwatch, kSelectMatchingPatternBase + 1 + UINT(entry));
    // penValue holds a pattern entry as well as a colour entry, so this replaces the 6 that the
    // colour swatch stored above.
    EXPECT_EQ(model.GetCriteria().penValue, entry);
    EXPECT_EQ(model.GetMarkedId(SC::kPenPatternSwatch), kSelectMatchingPatternBase + 1 + UINT(entry));
    // As with the colours, the base id is the "none" cell and leaves the value alone.
    model.ChooseFromPicker(SC::kPenPatternSwatch, kSelectMatchingPatternBase);
    EXPECT_EQ(model.GetCriteria().penValue, entry);
}

TEST(SelectMatchingDlgModel, AColourPastTheNineHundredNinetyNinthIsChosenAndMarked)
{
    CPalette palette;
    // All 1200 entries have the same colour, so a cell can be told only by its id. Matching by
    // colour would find the wrong entry.
    ASSERT_TRUE(palette.CreatePalette(std::vector<PALETTEENTRY>(1200, PALETTEENTRY{1, 2, 3, 0})));
    CColorMenu menu;
    menu.CreateWithTitle(&palette, "Colors", kSelectMatchingColorBase);
    CSelectMatchingDlgModel model;
    // Cell numbers run one ahead of the colours, so colour 999 is in cell 1000. The cell is looked
    // up through CellOf and not by adding to the base id, which keeps the test independent of how
    // the menu numbers its higher cells.
    for (const int colour : {998, 999, 1099}) {
        const int cell = colour + 1;
        const auto item =
            std::find_if(menu.GetItems().begin(), menu.GetItems().end(),
                         [&](const PickerItem& i) { return !i.grayed && menu.CellOf(i.id) == cell; });
        ASSERT_NE(item, menu.GetItems().end());
        model.ChooseFromPicker(SC::kFillColorSwatch, item->id);
        EXPECT_EQ(model.GetCriteria().fillValue, colour);
        EXPECT_EQ(model.GetMarkedId(SC::kFillColorSwatch), item->id);
    }
}

TEST(SelectMatchingDlgModel, LineWeightCellsChooseTheirWidthCodesAndDashRowsTheirRow)
{
    CSelectMatchingDlgModel model;
    // The initial one-point code is the fourth cell.
    EXPECT_EQ(model.GetMarkedId(SC::kWeightSwatch), kSelectMatchingWeightBase + 3);
    // The place in this array is the cell number. The codes do not rise with it, 129 being cell 0
    // and 1 being cell 3, so the mark has to be found by looking the code up.
    const int codes[] = {129, 161, 193, 1, 2, 3, 5, 7, 9, 11, 13};
    for (int cell = 0; cell < 11; ++cell) {
        model.ChooseFromPicker(SC::kWeightSwatch, kSelectMatchingWeightBase + UINT(cell));
        EXPECT_EQ(model.GetCriteria().weightCode, codes[cell]);
        EXPECT_EQ(model.GetMarkedId(SC::kWeightSwatch), kSelectMatchingWeightBase + UINT(cell));
    }
    // The cells run from 0 to 10, so the 13 chosen by the last pass of the loop stays.
    model.ChooseFromPicker(SC::kWeightSwatch, kSelectMatchingWeightBase + 11); // no such cell
    EXPECT_EQ(model.GetCriteria().weightCode, 13);

    EXPECT_EQ(model.GetMarkedId(SC::kDashSwatch), kSelectMatchingDashBase); // the solid row
    CLineStyleMenu styles;
    BYTE table[256] = {};
    styles.Create(table, kSelectMatchingDashBase, true);
    EXPECT_EQ(styles.GetItemCount(), 16); // the solid style included
    model.ChooseFromPicker(SC::kDashSwatch, kSelectMatchingDashBase + 15);
    EXPECT_EQ(model.GetCriteria().dashIndex, 15);
    // With 16 rows the indexes are 0 to 15. This id is the first one past them and must leave 15
    // in place.
    model.ChooseFromPicker(SC::kDashSwatch, kSelectMatchingDashBase + 16);
    EXPECT_EQ(model.GetCriteria().dashIndex, 15);
}

TEST_F(SelectMatchingPickerTest, ObjectInformationLabelsTheDrawingsFieldsAndCarriesExactTexts)
{
    Open(200, 200);
    // Only the third field gets a name. The first falls back to "Name:" and the others to F and
    // their number counted from 1, so index 2 would otherwise read "F3:".
    doc->m_fieldNames[2] = "Maker";
    CSelectMatchingDlgModel model;
    // This refers to the criteria inside the model, so the checks after SetObjectInfo see the new
    // values without asking again.
    const SelectMatchingCriteria& c = model.GetCriteria();
    CSelectObjectInfoDlgModel info(doc->m_fieldNames, c.infoOn, c.infoText);
    const char* labels[] = {"Name:", "F2:", "Maker:", "F4:", "F5:"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(info.GetLabel(i), labels[i]);
        EXPECT_FALSE(info.IsOn(i));
        EXPECT_EQ(info.GetText(i), "");
    }
    info.SetOn(2, true);
    // The blank at the end must survive the way into the criteria and back, since the text is
    // carried exactly as typed.
    info.SetText(2, "Pump ");
    info.SetOn(4, true); // an empty text looks for empty fields
    // The two models share nothing: flags and texts reach the criteria only through this call.
    model.SetObjectInfo(info.GetFlags(), info.GetTexts());
    EXPECT_EQ(c.infoOn, (std::array<bool, 5>{false, false, true, false, true}));
    EXPECT_EQ(c.infoText[2], "Pump ");

    // Opening it again shows what was chosen.
    CSelectObjectInfoDlgModel again(doc->m_fieldNames, c.infoOn, c.infoText);
    EXPECT_TRUE(again.IsOn(2));
    EXPECT_EQ(again.GetText(2), "Pump ");
}

} // namespace
