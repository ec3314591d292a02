// What the Alignment Options, Rotate Options, Contract/Expand and Move Object dialogs show and
// give back, without their windows.

#include "view/SketcherTestSupport.h"

#include "document/Layer.h"
#include "geometry/Angle.h"
#include "platform/text/StringTable.h"
#include "view/models/AlignmentOptionsModel.h"
#include "view/models/TransformDialogModels.h"

#include <gtest/gtest.h>

using namespace viewtest;
using testsupport::ShapeExtents;

namespace {

// Turns short word numbers into the ids that DescriptionWords returns by adding 20500, so
// Words({13, 3, 11}) is 20513, 20503, 20511. The order is kept because the tests compare whole
// vectors, word by word.
std::vector<int> Words(std::initializer_list<int> numbers)
{
    std::vector<int> out;
    for (int n : numbers)
        out.push_back(20500 + n);
    return out;
}

TEST(AlignmentOptionsModelTest, TheFirstOpeningAsksForTheSelectionsCriteria)
{
    const CAlignmentOptionsModel model(AlignmentSettings{});
    EXPECT_EQ(model.GetMode(), kAlignToObject);
    EXPECT_TRUE(model.ShowsReference());
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_FALSE(model.Grid(false).IsSet(cell) || model.Grid(true).IsSet(cell));
    // Problem returns a string number, and while it reports one, Description shows that string in
    // place of a sentence. Neither side has criteria here and 17 is reported; once only the
    // reference is missing, the number is 18, as the next test shows.
    EXPECT_EQ(model.Problem(), 17);
    EXPECT_EQ(model.Description(), LoadString(17));
    EXPECT_FALSE(model.CanAlign());
    EXPECT_TRUE(model.Hint().empty());
}

TEST(AlignmentOptionsModelTest, AnEdgeOfOneDirectionAgainstTheOtherIsRefusedOnlyForAnObject)
{
    CAlignmentOptionsModel model(AlignmentSettings{});
    model.ClickCell(false, 1); // top middle
    EXPECT_EQ(model.Problem(), 18);
    model.ClickCell(true, 3); // middle left
    // Cell 1 gives the top edge and cell 3 the left one. Both sides now have a criterion, but a
    // horizontal edge cannot line up with a vertical one, so the problem moves from 18 to 19.
    EXPECT_EQ(model.GetSettings().selected, kAlignTop);
    EXPECT_EQ(model.GetSettings().reference, kAlignLeft);
    EXPECT_EQ(model.Problem(), 19);
    EXPECT_FALSE(model.CanAlign());
    // These modes do not show the reference grid, so the left edge still held there no longer
    // counts and the same top edge can be aligned. The loop ends on kAlignToGrid, which the
    // description checks after it rely on.
    for (int mode : {kAlignToPoint, kAlignToGrid}) {
        model.SetMode(mode);
        EXPECT_TRUE(model.CanAlign()) << mode;
        EXPECT_FALSE(model.ShowsReference());
    }
    // 20513, 20503 and 20511 read "Align the selection's top edge", and 20516 adds "to the grid."
    EXPECT_EQ(model.DescriptionWords(false), Words({13, 3, 11}));
    EXPECT_EQ(model.DescriptionWords(true), Words({16}));
    EXPECT_EQ(model.Description(), "Align the selection's top edge to the grid.");
    EXPECT_TRUE(model.Hint().empty());
    model.SetMode(kAlignToPoint);
    EXPECT_EQ(model.Hint(), LoadString(21));
}

TEST(AlignmentOptionsModelTest, TheTwoExampleSentences)
{
    CAlignmentOptionsModel corner(AlignmentSettings{});
    corner.ClickCell(false, 0);
    corner.ClickCell(true, CAlignmentGrid::kCentre);
    // A corner names its two edges and then the corner word: 3 and 4 for top and left, then 10
    // where a single edge has 11. The centre needs one word, 2, after the 14 that opens the
    // reference half.
    EXPECT_EQ(corner.DescriptionWords(false), Words({13, 3, 4, 10}));
    EXPECT_EQ(corner.DescriptionWords(true), Words({14, 2}));
    EXPECT_EQ(corner.Description(), "Align the selection's top left corner with a reference objects's center ");
    CAlignmentOptionsModel grid(AlignmentSettings{kAlignToGrid, 0, 0});
    grid.ClickCell(false, 3);
    EXPECT_EQ(grid.Description(), "Align the selection's left edge to the grid.");
}

TEST(AlignmentOptionsModelTest, CellsCombineByTheirRules)
{
    // Cells are numbered row by row from 0 at the top left to 8 at the bottom right, so 1, 3, 5
    // and 7 are the edge middles and 4 is the centre. Clicks run in the order given, while set
    // must be ascending, because the loop below collects the cells by number.
    struct Row {
        std::vector<int> clicks;
        std::vector<int> set;
        int criteria;
        std::vector<int> words;
    };
    // 0x1E holds the four edge bits; top, bottom and left make 0x0E, which leaves 0x10 for right.
    // The words depend on the cells and not on the bits alone: two adjoining edges read as a
    // corner, with 10, when a corner cell is set, but as two edges joined by 12 when cells 1 and 3
    // are. An opposite pair has one word for both edges, 7 or 8, followed by 9.
    const Row rows[] = {
        // Four edge middles one by one: the centre alone.
        {{1, 3, 5, 7}, {4}, 0x1E, Words({13, 2})},
        // A corner after edge cells: the corner alone.
        {{1, 3, 8}, {8}, kAlignBottom | kAlignRight, Words({13, 5, 6, 10})},
        // An edge middle after a corner clears it.
        {{0, 3}, {3}, kAlignLeft, Words({13, 4, 11})},
        {{1, 7, 3}, {1, 3, 7}, 0x0E, Words({13, 8, 9, 12, 4, 11})},
        {{1, 3}, {1, 3}, kAlignTop | kAlignLeft, Words({13, 3, 12, 4, 11})},
        {{3, 5}, {3, 5}, kAlignLeft | kAlignRight, Words({13, 7, 9})},
        // Clicking a set cell again clears only it.
        {{1, 3, 1}, {3}, kAlignLeft, Words({13, 4, 11})},
    };
    for (const Row& row : rows) {
        // Each row needs a fresh model, since a click acts on the cells that earlier clicks left
        // set.
        CAlignmentOptionsModel model(AlignmentSettings{});
        for (int cell : row.clicks)
            model.ClickCell(false, cell);
        std::vector<int> set;
        for (int cell = 0; cell < 9; ++cell)
            if (model.Grid(false).IsSet(cell))
                set.push_back(cell);
        EXPECT_EQ(set, row.set) << row.clicks.size();
        EXPECT_EQ(model.GetSettings().selected, row.criteria);
        EXPECT_EQ(model.DescriptionWords(false), row.words);
    }
}

TEST(AlignmentOptionsModelTest, DatumDisablesItsGridAndKeepsTheCells)
{
    // The reference starts as kAlignEdges, all four edges at once, which reads as the centre;
    // hence "center" in the sentence below.
    CAlignmentOptionsModel model(AlignmentSettings{kAlignToObject, 0, kAlignEdges});
    model.ClickCell(false, 0);
    // Datum replaces the cells in the description, with word 1 instead of 3, 4 and 10. Cell 0
    // stays set underneath, so clearing Datum brings the corner back without another click.
    model.SetDatum(false, true);
    EXPECT_FALSE(model.IsGridEnabled(false));
    EXPECT_EQ(model.DescriptionWords(false), Words({13, 1}));
    EXPECT_TRUE(model.Grid(false).IsSet(0));
    EXPECT_EQ(model.Description(), "Align the selection's datum point with a reference objects's center ");
    EXPECT_EQ(model.Hint(), LoadString(20));
    model.SetDatum(false, false);
    EXPECT_TRUE(model.IsGridEnabled(false));
    EXPECT_EQ(model.DescriptionWords(false), Words({13, 3, 4, 10}));

    // Reopened with the centre and Datum: the centre cell shows, its grid disabled.
    const CAlignmentOptionsModel reopened(AlignmentSettings{kAlignToObject, 0x1F, kAlignTop});
    // 0x1F is the 0x1E of the centre cell plus 0x01 for Datum, so the model has to read both the
    // cell and the check box out of one number.
    EXPECT_TRUE(reopened.Grid(false).IsSet(CAlignmentGrid::kCentre));
    EXPECT_FALSE(reopened.IsGridEnabled(false));
    EXPECT_TRUE(reopened.Grid(true).IsSet(1));
}

TEST(RotateOptionsModelTest, TheFieldsFollowTheAngleDisplay)
{
    const Fixed angle = DMSToAngle(90, 30, 15);
    struct Row {
        int display;
        std::vector<std::string> fields;
    };
    // Display 2 splits the angle into degrees, minutes and seconds, 1 stops at minutes, 0 is
    // decimal degrees, and -400 counts 400 units to a turn: 90.5042 * 400 / 360 = 100.56. The 2
    // passed to the model is the number of decimals.
    const Row rows[] = {{2, {"90", "30", "15"}}, {1, {"90", "30"}}, {0, {"90.50"}}, {-400, {"100.56"}}};
    for (const Row& row : rows) {
        const CRotateOptionsModel model(angle, row.display, 2);
        // ASSERT and not EXPECT, because with a larger count the loop would index past the end of
        // row.fields.
        ASSERT_EQ(model.GetFieldCount(), int(row.fields.size())) << row.display;
        for (int i = 0; i < model.GetFieldCount(); ++i)
            EXPECT_EQ(model.GetFieldText(i), row.fields[std::size_t(i)]) << row.display;
    }
    EXPECT_EQ(CRotateOptionsModel(IntToFixed(90), -400, 2).GetFieldText(0), "100.00");

    // The seconds are not typed, so they keep the zero of the starting angle and still take part
    // in the sum.
    CRotateOptionsModel dms(0, 2, 2);
    dms.SetFieldText(0, "45");
    dms.SetFieldText(1, "30");
    EXPECT_EQ(dms.ReadAngle(), DMSToAngle(45, 30, 0));
    CRotateOptionsModel turns(0, -400, 2);
    turns.SetFieldText(0, "50");
    // 50 of 400 units is an eighth of a turn, 45 degrees.
    EXPECT_EQ(turns.ReadAngle(), IntToFixed(45));
    CRotateOptionsModel decimal(0, 0, 2);
    decimal.SetFieldText(0, "12.5");
    EXPECT_EQ(decimal.ReadAngle(), DoubleToFixed(12.5));
}

// A typed angle reads as every angle field reads it: to the nearest step and within a turn; an
// angle a hair below a turn is offered as the turn it rounds to.
TEST(RotateOptionsModelTest, AnglesReadAndShowWithinATurn)
{
    struct Row {
        int display;
        const char* typed;
        Fixed angle;
    };
    // Fixed counts 65536 steps to a degree: 0.3 * 65536 = 19660.8 is stored as 19661, and 30.5 is
    // 0x1E8000. 359.999998 lies about 0.13 of a step below 360, so it rounds to the full turn and
    // reads as 0. A negative angle keeps its sign and is not turned into 329.5. Minutes can be
    // typed even where the display is decimal.
    const Row rows[] = {{0, "359.999998", 0},    {0, "0.3", 19661},        {0, "-30.5", -0x1E8000},
                        {0, "45 30'", 0x2D8000}, {-400, "399.9999999", 0}, {-400, "100", IntToFixed(90)}};
    for (const Row& row : rows) {
        CRotateOptionsModel model(0, row.display, 2);
        model.SetFieldText(0, row.typed);
        EXPECT_EQ(model.ReadAngle(), row.angle) << row.typed;
    }
    // One step below 360 is about 359.99998. Two decimals would round that to 360.00, so the field
    // offers 0.00; with five decimals it does not round up to the turn and is shown as it is.
    EXPECT_EQ(CRotateOptionsModel(IntToFixed(360) - 1, 0, 2).GetFieldText(0), "0.00");
    EXPECT_EQ(CRotateOptionsModel(IntToFixed(360) - 1, -400, 2).GetFieldText(0), "0.00");
    EXPECT_EQ(CRotateOptionsModel(IntToFixed(360) - 1, 0, 5).GetFieldText(0), "359.99998");
}

TEST(ContractExpandModelTest, LinkedFieldsFollowEachOtherAndBadFactorsBecomeOne)
{
    // The factors are shared between models and outlive the test, so they are reset to the
    // defaults, 1.5 and linked, before the first model reads them, and again at the end.
    SharedContractExpandFactors() = {};
    CContractExpandModel contract(true);
    EXPECT_EQ(contract.GetTitle(), "Contract");
    EXPECT_EQ(contract.GetPrompt(), "Divide dimensions by:");
    EXPECT_EQ(contract.GetText(false), "1.5");
    ASSERT_TRUE(contract.IsLinked());
    contract.Type(false, "2");
    EXPECT_EQ(contract.GetText(true), "2");
    ASSERT_TRUE(contract.Ok());
    EXPECT_EQ(SharedContractExpandFactors().x, 2.0);
    EXPECT_EQ(SharedContractExpandFactors().y, 2.0);

    // Unlinked: each its own; ticking Linked copies the one edited last.
    CContractExpandModel expand(false);
    EXPECT_EQ(expand.GetTitle(), "Expand");
    expand.SetLinked(false);
    expand.Type(true, "3");
    // The model opened with the 2 that Ok stored above, which is why the untouched field still
    // reads 2.
    EXPECT_EQ(expand.GetText(false), "2");
    expand.SetLinked(true);
    EXPECT_EQ(expand.GetText(false), "3");

    struct Row {
        const char* x;
        const char* y;
        bool ok;
        double storedX;
        double storedY;
    };
    // Zero and negative numbers do read, so Ok succeeds and stores 1 for them. Text that does not
    // read makes Ok fail and store neither factor: x stays 1 although 2.5 was good. Spaces around
    // a number are ignored.
    const Row rows[] = {{"0", "-1", true, 1, 1}, {"2.5", "abc", false, 1, 1}, {" 4 ", "5", true, 4, 5}};
    for (const Row& row : rows) {
        // Starting unlinked keeps the second Type from overwriting the first field.
        SharedContractExpandFactors() = {1, 1, false};
        CContractExpandModel model(true);
        model.Type(false, row.x);
        model.Type(true, row.y);
        EXPECT_EQ(model.Ok(), row.ok) << row.x << " " << row.y;
        EXPECT_EQ(SharedContractExpandFactors().x, row.storedX) << row.x;
        EXPECT_EQ(SharedContractExpandFactors().y, row.storedY) << row.y;
    }
    // Cancel keeps what reads, as 1 when not above zero.
    SharedContractExpandFactors() = {1, 1, false};
    CContractExpandModel cancelled(false);
    cancelled.Type(false, "-3");
    cancelled.Type(true, "7");
    // Unlike a failed Ok, Cancel judges each field by itself and still writes the shared factors:
    // -3 becomes 1, and 7 is kept.
    cancelled.Cancel();
    EXPECT_EQ(SharedContractExpandFactors().x, 1.0);
    EXPECT_EQ(SharedContractExpandFactors().y, 7.0);
    SharedContractExpandFactors() = {};
}

class MoveObjectModelTest : public SketcherTest {};

TEST_F(MoveObjectModelTest, RelativeAppliesAddUpAndAbsoluteAtTheOriginMovesNothing)
{
    OpenPlain();
    CQVShape* rect = NewFilledRect(10, 10, 30, 30, RGB(0, 0, 255));
    Layer().InsertShape(0, rect);
    view->SelectShape(rect, false);
    // Copied before the first move, because the checks below measure from the starting origin.
    const LongPoint origin = *view->GetSelectionOrigin();
    CMoveObjectModel model(origin, 0);
    EXPECT_EQ(model.GetShown(), origin);
    // Absolute with the origin shown: nothing moves.
    EXPECT_EQ(model.ReadOffset(origin), (LongPoint{0, 0}));
    model.SetRelative(true);
    EXPECT_EQ(model.GetShown(), (LongPoint{0, 0}));
    const LongPoint left = ShapeExtents(*rect).GetCorner(0);
    // A relative offset counts from where the shape is now, so two moves by 10 end at 20. ASSERT
    // ends the test if a move fails, since the later positions build on it.
    ASSERT_TRUE(model.Apply(*view, P(10, 0), false));
    ASSERT_TRUE(model.Apply(*view, P(10, 0), false));
    EXPECT_EQ(ShapeExtents(*Layer().m_shapes[0]).GetCorner(0), left + P(20, 0));
    // With true as the last argument the same offset leaves the shape 10 from its start, not 30,
    // and the model's origin agrees. It adds an undo item like the two calls before it, which
    // makes three.
    ASSERT_TRUE(model.Apply(*view, P(10, 0), true));
    EXPECT_EQ(ShapeExtents(*Layer().m_shapes[0]).GetCorner(0), left + P(10, 0));
    EXPECT_EQ(model.GetOrigin(), origin + P(10, 0));
    EXPECT_EQ(view->GetUndoItems().size(), 3u);

    // The layer menu: visible layers, another scale greyed.
    doc->AddLayer();
    doc->AddLayer();
    doc->GetLayer(2).m_scaleIndex = doc->GetLayer(0).m_scaleIndex + 1;
    doc->GetLayer(1).m_hidden = true;
    ASSERT_TRUE(doc->SetActiveLayer(0));
    const auto items = CMoveObjectModel::LayerMenu(*doc);
    ASSERT_EQ(items.size(), 2u);
    // The command is 1103 plus the layer's index, not its place in the menu: hidden layer 1 would
    // be 1104 and is left out, so layer 2 keeps 1105.
    EXPECT_EQ(items[0].command, 1103);
    EXPECT_TRUE(items[0].enabled);
    EXPECT_EQ(items[1].command, 1105);
    EXPECT_FALSE(items[1].enabled);
    // With layer 1 hidden and layer 2 greyed, the active layer is the only enabled entry, so there
    // is nothing to choose.
    EXPECT_FALSE(CMoveObjectModel::CanChooseLayer(*doc));

    // The layer button: the active layer when the dialog opens, a name only for a layer there is.
    EXPECT_EQ(CMoveObjectModel::ActiveLayerOf(doc.get()), 0);
    EXPECT_EQ(CMoveObjectModel::ActiveLayerOf(nullptr), 0);
    EXPECT_EQ(CMoveObjectModel::LayerName(doc.get(), 2), doc->GetLayer(2).m_name);
    for (const int outside : {-1, 3})
        EXPECT_FALSE(CMoveObjectModel::LayerName(doc.get(), outside)) << outside;
    EXPECT_FALSE(CMoveObjectModel::LayerName(nullptr, 0));
}

} // namespace
