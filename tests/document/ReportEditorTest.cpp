// The report editor without its window: where a point lands in the grid, how a text spreads
// over empty cells, the Tab walk, row kinds and criteria roles, rows inserted and deleted,
// justification, the text export and criteria filled from a picked shape.

#include "DocTestSupport.h"

#include "document/QVReport.h"
#include "platform/files/File.h"
#include "reports/ReportEditor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace doctest;

namespace {

using Area = CReportEditor::Area;

// Each test makes its own editor over one report, which belongs to the drawing. The scripted user
// is declared before the drawing so that it is destroyed after it; the drawing holds a pointer to
// it.
class ReportEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetUserInteraction(&user);
        report = doc.AddReport();
        // Setting up may leave the drawing modified; cleared here, the flag tells a test about the
        // editor's own changes.
        doc.SetModifiedFlag(false);
    }
    CQVReportRow& Row(int i) { return *report->rows[std::size_t(i)]; }
    // Rows of the given kinds; a criteria row gets the codes given, function rows the code.
    void MakeRows(int count)
    {
        // Swaps the rows directly in the report, without telling the editor. References from Row()
        // and the cells' contents are gone afterwards; tests then set the row kinds through the
        // editor.
        report->rows.clear();
        for (int i = 0; i < count; ++i)
            report->rows.push_back(std::make_unique<CQVReportRow>());
    }

    CScriptedUser user;
    CZandrelDoc doc;
    CQVReport* report = nullptr;
};

TEST_F(ReportEditorTest, HitTestFindsCloneHeadersEdgesHandlesLabelsAndCells)
{
    CReportEditor editor(doc, *report);
    editor.SetRowHeight(20);
    // The grid starts at x 100 and y 16. With these widths column 0 covers 100 to 180, columns 1
    // and 2 have no extent at 180, column 3 starts there too, and the grid ends at 420. A y of 16
    // + 45 falls in row 2, since 45 / 20 is 2.
    report->columnWidths = {80, 0, 0, 80, 80, 80}; // columns 2 and 3 hidden
    struct Case {
        POINT point;
        Area area;
        int row;
        int column;
    } cases[] = {
        {{50, 5}, Area::Clone, -1, -1},
        {{140, 5}, Area::ColumnHeader, -1, 0},
        {{180, 5}, Area::ColumnEdge, -1, 2}, // the last hidden column after column 0 opens
        {{200, 5}, Area::ColumnHeader, -1, 3},
        {{10, 16 + 45}, Area::RowHandle, 2, -1},
        {{60, 16 + 45}, Area::RowLabel, 2, -1},
        {{190, 16 + 45}, Area::Cell, 2, 3},
        {{190, 16 + 6 * 20 + 1}, Area::Nothing, -1, -1}, // below the last row
        {{100 + 4 * 80 + 5, 40}, Area::Nothing, -1, -1}, // right of the grid
    };
    for (const Case& c : cases) {
        const CReportEditor::Hit hit = editor.HitTest(c.point, 2);
        EXPECT_EQ(hit.area, c.area) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.row, c.row) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.column, c.column) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(editor.GetScrollSize().cx, 100 + 4 * 80);
    EXPECT_EQ(editor.GetScrollSize().cy, 16 + 6 * 20);
    // Unlike HitTest, which answers Nothing outside the grid, ColumnAt and RowAt settle on the
    // nearest column or row, so a point far outside still gives a valid index.
    EXPECT_EQ(editor.ColumnAt(20), 0) << "left of the grid: the first column";
    EXPECT_EQ(editor.ColumnAt(5000), 5) << "right of it: the sixth";
    EXPECT_EQ(editor.RowAt(5000), 5);
}

TEST_F(ReportEditorTest, TextsSpreadByJustificationOverEmptyCellsButResultCellsNeverLend)
{
    CReportEditor editor(doc, *report);
    MakeRows(3);
    editor.SetRowStyle(0, CQVReportRow::kCriteria, 0); // column 6 "Results"
    // Columns 1 and 5 are now both result columns, the sixth being one from the start in a
    // criteria row. That matters for function rows below it, not for text rows.
    editor.SetCriteria(0, 1, CQVReportRow::kResults);
    editor.SetRowStyle(1, CQVReportRow::kFunction, 2);
    Row(1).cells[3] = "right";
    // Style 2 is right, 1 centred and 0 left. A right text grows leftwards over empty cells, a
    // left text rightwards and a centred one both ways.
    Row(1).styles[3] = 2;
    Row(2).cells[3] = "right";
    Row(2).styles[3] = 2;
    Row(2).cells[1] = "";
    // Function row: column 1 is a result cell, so the right text stops at column 2.
    EXPECT_EQ(editor.SpanColumns(1, 3), (std::pair{2, 3}));
    // Text row: nothing is a result cell there, so it spreads to the first column.
    EXPECT_EQ(editor.SpanColumns(2, 3), (std::pair{0, 3}));
    Row(2).styles[3] = 1;
    EXPECT_EQ(editor.SpanColumns(2, 3), (std::pair{0, 5})) << "centred: both ways";
    Row(2).styles[3] = 0;
    Row(2).cells[5] = "stop";
    EXPECT_EQ(editor.SpanColumns(2, 3), (std::pair{3, 4})) << "left: rightwards up to a filled cell";
    // The rectangle runs from the left of the first spanned column to the right of the last, here
    // columns 3 and 4.
    EXPECT_EQ(editor.SpanRect(2, 3).left, editor.ColumnLeft(3));
    EXPECT_EQ(editor.SpanRect(2, 3).right, editor.ColumnRight(4));
    EXPECT_EQ(editor.SpanColumns(1, 5), (std::pair{5, 5})) << "a result cell does not spread";
}

TEST_F(ReportEditorTest, ResultCellsAreNotEditedAndTabWalksOverThemAndOverCriteriaRows)
{
    CReportEditor editor(doc, *report);
    MakeRows(3);
    editor.SetRowStyle(0, CQVReportRow::kCriteria, 0);
    // Makes column 0 a result column beside column 5, so that in the function row the walk has to
    // step over its first cell as well as its last.
    editor.SetCriteria(0, 0, CQVReportRow::kResults);
    editor.SetRowStyle(1, CQVReportRow::kFunction, 2);
    EXPECT_FALSE(editor.BeginEdit(1, 5)) << "result cell (criteria column 6 is Results)";
    EXPECT_FALSE(editor.BeginEdit(0, 2)) << "criteria row";
    EXPECT_FALSE(editor.IsEditing());

    // From nothing: the first cell of the first row, a criteria row, is skipped for row 1,
    // whose column 0 is a result cell.
    ASSERT_TRUE(editor.EditNextCell());
    EXPECT_EQ(std::pair(editor.GetEditRow(), editor.GetEditColumn()), std::pair(1, 1));
    // From column 4 of row 1 the next candidate, column 5, is a result cell, so the walk goes on
    // to column 0 of row 2. That is a text row, where column 0 can be edited.
    ASSERT_TRUE(editor.BeginEdit(1, 4));
    ASSERT_TRUE(editor.EditNextCell());
    EXPECT_EQ(std::pair(editor.GetEditRow(), editor.GetEditColumn()), std::pair(2, 0))
        << "column 5 is a result cell: on to the next row";
    ASSERT_TRUE(editor.BeginEdit(2, 5));
    ASSERT_TRUE(editor.EditNextCell());
    EXPECT_EQ(std::pair(editor.GetEditRow(), editor.GetEditColumn()), std::pair(1, 1))
        << "after the last row the walk starts at the top again";

    // A report of criteria rows only has nothing to edit: the walk ends.
    MakeRows(2);
    editor.SetRowStyle(0, CQVReportRow::kCriteria, 0);
    editor.SetRowStyle(1, CQVReportRow::kCriteria, 0);
    // With no cell that can be edited, the search has to stop after going round once and report
    // failure; a walk that just kept wrapping would never return.
    EXPECT_FALSE(editor.EditNextCell());
    EXPECT_FALSE(editor.IsEditing());
}

TEST_F(ReportEditorTest, EditTextGoesIntoTheCellAndMarksTheDrawingModified)
{
    CReportEditor editor(doc, *report);
    ASSERT_TRUE(editor.BeginEdit(2, 3));
    // The text reaches the report's cell at once, without a separate step to finish the edit, and
    // the drawing is marked modified only if the text differs.
    editor.SetEditText("Door");
    EXPECT_EQ(Row(2).cells[3], "Door");
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    editor.SetEditText("Door");
    EXPECT_FALSE(doc.IsModified()) << "the same text again changes nothing";
}

TEST_F(ReportEditorTest, CriteriaRowsGetFiveUndefinedColumnsAndResultsAndFxNameFillsFunctionRows)
{
    CReportEditor editor(doc, *report);
    MakeRows(5);
    Row(0).cells[2] = "gone";
    Row(0).styles[2] = 2;
    // ChooseRowStyle takes a menu command, where SetRowStyle takes a kind and a function code. The
    // commands count from kRowFunctionFirst and the codes from 1, so the command 8 further on
    // gives code 9.
    ASSERT_TRUE(editor.ChooseRowStyle(0, CReportEditor::kRowCriteria));
    EXPECT_EQ(Row(0).kind, CQVReportRow::kCriteria);
    // Five undefined columns, and 128, the Results code, in the sixth. The old texts and
    // justification are cleared, because a criteria row has no cells to show them.
    EXPECT_EQ(Row(0).criteria, (std::array<std::int16_t, 6>{0, 0, 0, 0, 0, 128}));
    EXPECT_EQ(Row(0).cells[2], "");
    EXPECT_EQ(Row(0).styles[2], 0);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(editor.ChooseRowStyle(0, CReportEditor::kRowCriteria)) << "unchanged";
    EXPECT_FALSE(doc.IsModified());

    editor.ChooseRowStyle(1, CReportEditor::kRowFunctionFirst);     // Area
    editor.ChooseRowStyle(2, CReportEditor::kRowFunctionFirst + 1); // Count
    editor.ChooseRowStyle(3, CReportEditor::kRowCriteria);
    editor.ChooseRowStyle(4, CReportEditor::kRowFunctionFirst + 8); // Total (Name)
    EXPECT_EQ(Row(4).functionCode, 9);
    // The choice reaches down to the next criteria row, which is row 3: rows 1 and 2 get their
    // function names, row 4 does not.
    ASSERT_TRUE(editor.ChooseCriteria(0, 1, CReportEditor::kCriteriaFxName));
    EXPECT_EQ(Row(1).cells[1], "AREA");
    EXPECT_EQ(Row(2).cells[1], "COUNT");
    EXPECT_EQ(Row(4).cells[1], "") << "below the next criteria row";

    // A function row made below an "Fx Name" column shows its name there.
    editor.ChooseCriteria(3, 2, CReportEditor::kCriteriaFxName);
    editor.ChooseRowStyle(4, CReportEditor::kRowFunctionFirst + 9); // Total (F2)
    // The name is put together from the drawing's own name for its second field, so the test must
    // not spell out a fixed text.
    EXPECT_EQ(Row(4).cells[2], "Total (" + doc.m_fieldNames[1] + ")");

    // The pop-ups tick what the row and the column hold.
    for (const auto& entry : editor.RowStyleMenu(2))
        EXPECT_EQ(entry.checked, entry.command == CReportEditor::kRowFunctionFirst + 1) << entry.label;
    for (const auto& entry : editor.CriteriaMenu(0, 5))
        EXPECT_EQ(entry.checked, entry.command == CReportEditor::kCriteriaResults) << entry.label;
    EXPECT_EQ(editor.CriteriaMenu(0, 0).front().label, "Undefined");
}

TEST_F(ReportEditorTest, DeletingEveryRowKeepsOneAndTheSelectionMovesUpToFit)
{
    CReportEditor editor(doc, *report);
    MakeRows(3);
    Row(2).cells[0] = "last";
    editor.SelectRows(0, 2);
    EXPECT_TRUE(editor.CanDeleteRows());
    // A report keeps at least one row. With all three selected the first two go and the last one
    // remains with its text, selected as row 0.
    editor.DeleteRows();
    ASSERT_EQ(editor.GetRowCount(), 1);
    EXPECT_EQ(Row(0).cells[0], "last");
    EXPECT_EQ(editor.GetRowSelection().first, 0);
    EXPECT_EQ(editor.GetRowSelection().last, 0);
    EXPECT_FALSE(editor.CanDeleteRows()) << "the last row stays";
    EXPECT_TRUE(doc.IsModified());

    MakeRows(5);
    editor.SelectRows(3, 4);
    // The two selected rows 3 and 4 disappear and leave three. The selection still covers two
    // rows, so it moves up to 1 and 2, the lowest place where it fits.
    editor.DeleteRows();
    EXPECT_EQ(editor.GetRowCount(), 3);
    EXPECT_EQ(editor.GetRowSelection().first, 1);
    EXPECT_EQ(editor.GetRowSelection().last, 2);
}

TEST_F(ReportEditorTest, InsertingWithTwoSelectedRowsPutsTwoBeforeThemAndKeepsThemSelected)
{
    CReportEditor editor(doc, *report);
    MakeRows(4);
    Row(1).cells[0] = "one";
    Row(2).cells[0] = "two";
    // Given backwards on purpose: the selection is put in order as rows 1 to 2. As many rows as
    // are selected go in before row 1, so "one" moves from 1 to 3 and "two" from 2 to 4, and the
    // selection follows them.
    editor.SelectRows(2, 1);
    editor.InsertRows();
    ASSERT_EQ(editor.GetRowCount(), 6);
    EXPECT_EQ(Row(3).cells[0], "one");
    EXPECT_EQ(Row(4).cells[0], "two");
    EXPECT_EQ(editor.GetRowSelection().first, 3);
    EXPECT_EQ(editor.GetRowSelection().last, 4);

    editor.ClearSelections();
    editor.InsertRows();
    EXPECT_EQ(editor.GetRowCount(), 7) << "without a selection one row is appended";
    EXPECT_EQ(Row(6).kind, CQVReportRow::kText);
}

TEST_F(ReportEditorTest, JustificationGoesToTheSelectedCellsButNotToCriteriaRows)
{
    CReportEditor editor(doc, *report);
    MakeRows(3);
    editor.SetRowStyle(1, CQVReportRow::kCriteria, 0);
    // Nothing is selected and no cell is being edited, so there is no target.
    EXPECT_FALSE(editor.CanJustify());
    editor.SelectColumns(2, 3); // all rows of columns 2 and 3
    ASSERT_TRUE(editor.SetJustify(2));
    for (int r : {0, 2})
        EXPECT_EQ(Row(r).styles, (std::array<std::uint8_t, 6>{0, 0, 2, 2, 0, 0}));
    EXPECT_EQ(Row(1).styles, (std::array<std::uint8_t, 6>{}));
    // The criteria row keeps style 0 in the selected columns, yet the common value is 2: such rows
    // are left out of the comparison as they are left out of the change.
    EXPECT_EQ(editor.CommonJustify(), 2);

    editor.ClearSelections();
    editor.SelectRows(0, 0); // every column of row 0
    EXPECT_EQ(editor.CommonJustify(), -1) << "they differ";
    editor.SetJustify(1);
    EXPECT_EQ(editor.CommonJustify(), 1);

    editor.ClearSelections();
    // Without a selection, the cell being edited is the one that gets justified.
    ASSERT_TRUE(editor.BeginEdit(2, 0));
    EXPECT_TRUE(editor.SetJustify(2));
    EXPECT_FALSE(editor.SetJustify(2)) << "unchanged: the edit box stays";
    EXPECT_EQ(Row(2).styles[0], 2);
}

TEST_F(ReportEditorTest, ColumnWidthsChangeAndNeverGoBelowZero)
{
    CReportEditor editor(doc, *report);
    editor.SetColumnWidth(1, 120);
    EXPECT_EQ(report->columnWidths[1], 120);
    EXPECT_TRUE(doc.IsModified());
    // Negative widths become 0, which is how a column is hidden. The edge right of column 0 then
    // belongs to hidden column 1, so dragging there widens that one and it can be brought back.
    editor.SetColumnWidth(1, -30);
    EXPECT_EQ(report->columnWidths[1], 0);
    EXPECT_EQ(editor.ResizedColumn(0), 1) << "the hidden column after column 0 is dragged open";
}

TEST_F(ReportEditorTest, TextExportWritesCellsAsTheyAreWithFiveTabsALineAndNoCriteriaRows)
{
    CReportEditor editor(doc, *report);
    MakeRows(4);
    editor.SetRowStyle(0, CQVReportRow::kCriteria, 0);
    // The drawing is empty, so Count gives 0. It lands in column 5, the result column of the
    // criteria row above, hence five tabs before it in the expected text.
    editor.SetRowStyle(1, CQVReportRow::kFunction, 2); // Count: every shape of the drawing
    Row(2).cells = {"a", "", "=SUM(A1)", "tab\there", "", "z"};
    testsupport::TempDir folder;
    const std::filesystem::path path = folder / "ReportEditorExport.txt";
    // A file left from an earlier run must not pass for the new export.
    std::filesystem::remove(path);
    ASSERT_TRUE(editor.ExportToFile(path.string()));
    // Opened as binary so that the line ends are compared as the two characters written, on every
    // platform.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "\t\t\t\t\t0\r\n"
                          "a\t\t=SUM(A1)\ttab\there\t\tz\r\n"
                          "\t\t\t\t\t\r\n");
    std::filesystem::remove(path);

    // A file that cannot be written is reported and nothing is claimed.
    user.messages.clear();
    EXPECT_FALSE(editor.ExportToFile("/nonexistent-folder/report.txt"));
    EXPECT_FALSE(user.messages.empty());
}

TEST_F(ReportEditorTest, APickedShapeFillsTheTargetRowUnderItsCriteriaColumns)
{
    CReportEditor editor(doc, *report);
    MakeRows(3);
    editor.SetRowStyle(0, CQVReportRow::kCriteria, 0);
    // Code 1 takes the first of the five fields and code 4 the fourth, so with the fields below
    // column 0 gets "Door" and column 2 gets "Oak". Undefined columns and the Results column stay
    // as they are.
    editor.SetCriteria(0, 0, 1); // Name
    editor.SetCriteria(0, 2, 4); // F4
    editor.SetRowStyle(1, CQVReportRow::kFunction, 2);
    doc.SetModifiedFlag(false);

    // No object information: message 648, nothing changed.
    editor.SelectRows(1, 1);
    EXPECT_EQ(editor.FillFromFields({}), CReportEditor::PickResult::NoInformation);
    EXPECT_EQ(user.messages, (std::vector<UINT>{648}));
    EXPECT_EQ(Row(1).cells, (std::array<std::string, 6>{"", "", "", "", "", ""}));
    EXPECT_FALSE(doc.IsModified());

    const std::array<std::string, 5> fields{"Door", "F2", "F3", "Oak", "F5"};
    EXPECT_EQ(editor.FillFromFields(fields), CReportEditor::PickResult::Filled);
    EXPECT_EQ(Row(1).cells, (std::array<std::string, 6>{"Door", "", "Oak", "", "", ""}));
    EXPECT_TRUE(doc.IsModified());

    // Without a selection the edit row is the target; without either nothing happens.
    editor.ClearSelections();
    // The row being edited serves as the target although it is a text row. Filling ends the edit,
    // so the next call finds neither a selection nor an edit row and returns NoTarget.
    ASSERT_TRUE(editor.BeginEdit(2, 1));
    EXPECT_EQ(editor.FillFromFields(fields), CReportEditor::PickResult::Filled);
    EXPECT_EQ(Row(2).cells[0], "Door");
    EXPECT_FALSE(editor.IsEditing());
    EXPECT_EQ(editor.FillFromFields(fields), CReportEditor::PickResult::NoTarget);
    // A criteria row is no target.
    editor.SelectRows(0, 0);
    EXPECT_EQ(editor.FillFromFields(fields), CReportEditor::PickResult::NoTarget);
}

} // namespace
