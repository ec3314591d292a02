// The copy of a report into a spreadsheet workbook, read back by an outside reader (openpyxl):
// the sheet, its text cells and their names, the file's name and place, the link mode, the
// failures, and the Clone button's questions.

#include "DocTestSupport.h"

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/QVReport.h"
#include "platform/system/DesktopServices.h"
#include "reports/ExcelSheet.h"
#include "reports/ReportClone.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"
#include "support/WorkbookReadback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace reportWorkbookTest {

using namespace doctest;
using namespace workbookreadback;
namespace fs = std::filesystem;

namespace {

// Marks a criteria cell as a results cell. The criteria row in the fixture has it in columns 2 and
// 4, so the function row below it gets its computed value in the same columns, B3 and D3.
constexpr std::int16_t kResults = CQVReportRow::kResults;

// Builds one report row with six cells, one for each of the workbook's columns A to F. Criteria
// left out become zeros, and the function code is narrowed to 16 bits, so it must fit there.
std::unique_ptr<CQVReportRow> MakeRow(std::int16_t kind, int code, std::array<std::string, 6> cells,
                                      std::array<std::int16_t, 6> criteria = {})
{
    auto row = std::make_unique<CQVReportRow>();
    row->kind = kind;
    row->functionCode = std::int16_t(code);
    row->cells = cells;
    row->criteria = criteria;
    return row;
}

// Gives each case a report of three rows over a drawing with two doors, with the desktop and the
// dialogs replaced by recorders. Members are destroyed in reverse order, so the drawing goes
// before the user object it points to. Declare anything the drawing or report refers to ahead of
// them.
class ReportWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies are written to the folder the desktop services name, so pointing it at the
        // temporary folder lets FilesInFolder see everything a copy leaves behind.
        desktop.folder = temp.Path().string();
        // This and the next call hand out pointers to members of this fixture that outlive the
        // case unless TearDown takes them back.
        SetDesktopServices(&desktop);
        SetReportDialogs(&dialogs);
        doc.SetUserInteraction(&user);
        // With these units 72 drawing units read as one inch, so shape widths can be turned into
        // the expected texts by dividing by 72.
        doc.m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0);
        auto layer = std::make_unique<CLayer>();
        layer->m_kind = 3;
        layer->m_scaleIndex = 4; // 1:1
        CLayer& added = doc.AppendLayer(std::move(layer));
        // Two doors, one inch and two inches wide.
        for (int width : {72, 144}) {
            CQVShape* shape = testsupport::NewRect(0, 0, width, 36);
            // The same word stands in the first cell of the function row, and the doors that later
            // cases insert carry it too, which is how they come to be counted.
            testsupport::SetValueStrings(*shape, {"door"});
            added.InsertShape(int(added.m_shapes.size()), shape);
        }

        report.title = "Doors";
        // Clearing first fixes the indices whatever a new report starts with: 0 is the text row, 1
        // the criteria, 2 the function row. The cases below address rows by these numbers.
        report.rows.clear();
        report.rows.push_back(
            MakeRow(CQVReportRow::kText, 0, {"12.5 m", "12.5", "Plain text", "=SUM(A1)", "", "Z"}));
        report.rows.push_back(
            MakeRow(CQVReportRow::kCriteria, 0, {}, {CQVReportRow::kName, kResults, 0, kResults, 0, 0}));
        // Columns 2 and 4 are left blank for Evaluate to fill. The two doors give 72 + 144 = 216
        // units, and 216 / 72 makes 3.00 inches in both.
        report.rows.push_back(MakeRow(CQVReportRow::kFunction, 6, {"door", "", "left", "", "", "right"}));
    }
    // Runs before the members are destroyed, so the program's pointers to the desktop and the
    // dialogs are cleared while both still exist.
    void TearDown() override
    {
        SetReportDialogs(nullptr);
        SetDesktopServices(nullptr);
    }

    // Lists the folder sorted, because a directory iterator gives no fixed order. Comparing the
    // whole list also catches temporary files left beside the workbook.
    std::vector<std::string> FilesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempDir temp;
    RecordingDesktop desktop;
    ScriptedReportDialogs dialogs;
    CScriptedUser user;
    CZandrelDoc doc;
    CQVReport report;
};

TEST_F(ReportWorkbookTest, CopyOnlyWritesEveryRowButTheCriteriaAsNamedTextCells)
{
    dialogs.answers = {0}; // Copy Only
    CloneReport(doc, report);

    ASSERT_EQ(FilesInFolder(), std::vector<std::string>{"Doors.xlsx"});
    const std::string path = (temp / "Doors.xlsx").string();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{path});
    EXPECT_EQ(desktop.types[0], "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    // Only the copy options are asked for: the report has no link yet, so the question about an
    // existing link does not come up.
    EXPECT_EQ(dialogs.asked, std::vector<int>{602});
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(report.linkMode, 0);

    const Workbook book = ReadWorkbook(path);
    ASSERT_EQ(book.failure, "");
    EXPECT_EQ(book.sheets, std::vector<std::string>{"Doors"});
    // Row 1 as typed, row 3 with the copy's values (no unit), row 2 not written.
    const std::map<std::string, std::string> expected = {
        {"A1", "12.5 m"}, {"B1", "12.5"}, {"C1", "Plain text"}, {"D1", "=SUM(A1)"},
        {"E1", ""},       {"F1", "Z"},    {"A3", "door"},       {"B3", "3.00"},
        {"C3", "left"},   {"D3", "3.00"}, {"E3", ""},           {"F3", "right"},
    };
    // Equal sizes together with the lookups below prove the cells are exactly these, so a cell
    // written for the criteria row would fail here.
    ASSERT_EQ(book.cells.size(), expected.size());
    for (const auto& [ref, value] : expected) {
        SCOPED_TRACE(ref);
        ASSERT_EQ(book.cells.count(ref), 1u);
        const Workbook::Cell& cell = book.cells.at(ref);
        EXPECT_EQ(cell.value, value);
        EXPECT_EQ(cell.format, "@");
        // The reader gives "s" for text and "n" for a cell without a value. For D1 this shows that
        // "=SUM(A1)" was stored as text and not as a formula.
        EXPECT_EQ(cell.type, value.empty() ? "n" : "s");
    }
    // Two written rows of six cells make twelve names. Rows keep their number in the report, so
    // the function row is named R3 although the row before it is skipped.
    ASSERT_EQ(book.names.size(), 12u);
    for (int row : {1, 3})
        for (int column = 1; column <= 6; ++column) {
            const std::string name = "Zandrel_R" + std::to_string(row) + "_C" + std::to_string(column);
            // Builds the absolute reference from the column number: column 2 of row 3 gives 'A' +
            // 1, so "$B$3".
            const std::string cell = std::string("$") + char('A' + column - 1) + "$" + std::to_string(row);
            EXPECT_EQ(book.names.count(name) ? book.names.at(name) : "", "Doors!" + cell) << name;
        }
    // The display values come back after the copy.
    EXPECT_EQ(report.rows[2]->cells[1], "3.00\"");
}

TEST_F(ReportWorkbookTest, AnUpdateOfALinkWithoutItsWorkbookWritesANewOneAndLinksIt)
{
    // A link made before links kept their workbook, or one naming another program's workbook,
    // or a name that a C string would cut short to name another file than the one it names.
    const std::string cutShort = (temp / "Doors.xlsx").string() + std::string(1, '\0') + "/../Book1.xlsx";
    for (const std::string& linkName : {std::string(), std::string("Book1"), cutShort}) {
        SCOPED_TRACE(linkName);
        // The folder must be empty for each link name, since a workbook left from the round before
        // would push the new copy to "Doors (2).xlsx".
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            fs::remove(entry.path());
        report.linkMode = 1;
        report.linkName = linkName;
        doc.SetModifiedFlag(false);
        report.Evaluate(doc, false);
        // The mode -1 updates the link the report already has, while 0, 1 and 2 ask for a new copy
        // with that link mode. None of these link names leads to a usable workbook, so a new one
        // is made and the mode stays 1.
        EXPECT_TRUE(report.ExportToExcel(doc, -1));

        const std::string path = (temp / "Doors.xlsx").string();
        EXPECT_EQ(report.linkMode, 1);
        EXPECT_EQ(report.linkName, path);
        // The link's file name is saved with the drawing, so a new name counts as a change to it.
        EXPECT_TRUE(doc.IsModified());
        const Workbook book = ReadWorkbook(path);
        ASSERT_EQ(book.failure, "");
        EXPECT_EQ(book.cells.size(), 12u);
        // Exported straight after Evaluate, the value keeps its inch mark. CloneReport puts values
        // without units in its copy, which is why the first case expects plain 3.00.
        EXPECT_EQ(book.cells.at("B3").value, "3.00\"");
    }

    // A new copy takes the next free name, leaves the first file alone and links the new one.
    const auto first = testsupport::ReadFileBytes(temp / "Doors.xlsx");
    report.rows[0]->cells[0] = "changed";
    report.ExportToExcel(doc, 2);
    // The numbered name sorts first because a space comes before a full stop.
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Doors (2).xlsx", "Doors.xlsx"}));
    EXPECT_EQ(testsupport::ReadFileBytes(temp / "Doors.xlsx"), first);
    EXPECT_EQ(ReadWorkbook(temp / "Doors (2).xlsx").cells.at("A1").value, "changed");
    EXPECT_EQ(report.linkMode, 2);
    EXPECT_EQ(report.linkName, (temp / "Doors (2).xlsx").string());

    // Copy Only leaves no link.
    report.ExportToExcel(doc, 0);
    EXPECT_EQ(report.linkMode, 0);
    EXPECT_EQ(report.linkName, "");
}

// Follows one linked workbook through three updates: all cells after edits made elsewhere, results
// only, and all cells again once the report's sheet is gone. Each step builds on the workbook and
// report left by the one before, so their order matters.
TEST_F(ReportWorkbookTest, UpdateLinkWritesIntoTheSameSheetOfTheSameWorkbookAndKeepsTheRest)
{
    dialogs.answers = {2}; // Copy && Link All
    CloneReport(doc, report);
    const fs::path path = temp / "Doors.xlsx";
    ASSERT_EQ(report.linkName, path.string());
    ::chmod(path.c_str(), 0640);

    // Edited elsewhere since: a sheet of its own, a cell beside the report's, one of the report's
    // cells moved (its name follows it).
    ASSERT_EQ(EditWorkbook(path, "wb.create_sheet('Notes')['A1'] = 'kept'\n"
                                 "wb['Doors']['H1'] = 'mine'\n"
                                 "for dn in wb.defined_names.definedName:\n"
                                 "    if dn.name == 'Zandrel_R1_C1':\n"
                                 "        dn.attr_text = 'Doors!$A$10'\n"),
              "");

    // A third door, and a text cell changed.
    doc.GetLayer(0).InsertShape(2, [] {
        CQVShape* shape = testsupport::NewRect(0, 0, 216, 36);
        testsupport::SetValueStrings(*shape, {"door"});
        return shape;
    }());
    report.rows[0]->cells[0] = "changed";
    report.rows[0]->cells[5] = " spaced\ttext ";
    doc.SetModifiedFlag(false);
    dialogs.asked.clear();
    report.Evaluate(doc, false);
    report.ExportToExcel(doc, -1);

    EXPECT_TRUE(user.messages.empty()) << (user.texts.empty() ? "" : user.texts[0]);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Doors.xlsx"});
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{path.string(), path.string()}));
    // The link's mode and file name are the same as before, so an update in place leaves the
    // drawing unmodified.
    EXPECT_FALSE(doc.IsModified());
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mode set by chmod above must survive the update, whatever way the file is rewritten.
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    Workbook book = ReadWorkbook(path);
    ASSERT_EQ(book.failure, "");
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Doors", "Notes"}));
    EXPECT_EQ(book.cells.at("A10").value, "changed");
    EXPECT_EQ(book.cells.at("A10").format, "@");
    EXPECT_EQ(book.cells.at("A1").value, "12.5 m"); // no longer the report's cell
    // Spaces at both ends are kept, and the tab reads back as a backslash followed by a t.
    EXPECT_EQ(book.cells.at("F1").value, " spaced\\ttext ");
    EXPECT_EQ(book.cells.at("H1").value, "mine");
    EXPECT_EQ(book.cells.at("B3").value, "6.00\"");
    EXPECT_EQ(book.cells.at("B3").format, "@");
    EXPECT_EQ(book.cells.at("B3").type, "s");
    EXPECT_EQ(book.cells.at("E3").type, "n"); // an empty cell stays a formatted blank
    EXPECT_EQ(book.names.at("Zandrel_R1_C1"), "Doors!$A$10");
    EXPECT_EQ(book.names.at("Zandrel_R3_C2"), "Doors!$B$3");
    EXPECT_EQ(ReadWorkbook(path, "Notes").cells.at("A1").value, "kept");

    // Results linked: only the results cells are written again.
    report.linkMode = 1;
    report.rows[0]->cells[0] = "not copied";
    report.rows[2]->cells[2] = "not copied";
    // Another 72 units bring the total to 504, so the results cells must read 7.00 inches while
    // the changed text cells keep their old contents in the workbook.
    doc.GetLayer(0).InsertShape(3, [] {
        CQVShape* shape = testsupport::NewRect(0, 0, 72, 36);
        testsupport::SetValueStrings(*shape, {"door"});
        return shape;
    }());
    report.Evaluate(doc, false);
    report.ExportToExcel(doc, -1);
    book = ReadWorkbook(path);
    EXPECT_EQ(book.cells.at("A10").value, "changed");
    EXPECT_EQ(book.cells.at("C3").value, "left");
    EXPECT_EQ(book.cells.at("B3").value, "7.00\"");
    EXPECT_EQ(book.cells.at("D3").value, "7.00\"");

    // The report's sheet removed: it is made again, at the end, and the cells go there.
    // (A spreadsheet turns the names of its cells into references to nothing.)
    ASSERT_EQ(EditWorkbook(path, "del wb['Doors']\n"
                                 "for dn in wb.defined_names.definedName:\n"
                                 "    dn.attr_text = dn.attr_text.replace(\"'Doors'!\", '#REF!').replace('Doors!', '#REF!')\n"),
              "");
    // Linking all cells again makes the update write the texts that the results-only update held
    // back. With its name pointing nowhere, the first cell returns to its own place, A1, and not
    // to A10.
    report.linkMode = 2;
    report.ExportToExcel(doc, -1);
    book = ReadWorkbook(path, "Doors");
    ASSERT_EQ(book.failure, "");
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Notes", "Doors"}));
    EXPECT_EQ(book.cells.at("A1").value, "not copied");
    EXPECT_EQ(book.cells.at("B3").value, "7.00\"");
    EXPECT_EQ(book.cells.at("B3").format, "@");
    EXPECT_EQ(book.names.at("Zandrel_R1_C1"), "Doors!$A$1");
}

// The link is part of the drawing: saved as .z55 and opened again, a linked report still
// updates the workbook its copy made, and an unlinked one stays unlinked.
TEST_F(ReportWorkbookTest, ALinkSavedWithTheDrawingUpdatesTheSameWorkbookAfterItOpensAgain)
{
    // Makes a separate report with its own copy of each row, since rows are held by unique
    // pointers and cannot be shared between the two reports.
    auto copyOf = [&](const std::string& title) {
        auto copy = std::make_unique<CQVReport>(false);
        copy->title = title;
        for (const auto& row : report.rows)
            copy->rows.push_back(std::make_unique<CQVReportRow>(*row));
        return copy;
    };
    doc.m_reports.push_back(copyOf("Doors"));
    doc.m_reports.push_back(copyOf("Plain"));
    dialogs.answers = {1}; // Copy && Link Results
    CloneReport(doc, *doc.m_reports[0]);
    const fs::path path = temp / "Doors.xlsx";
    ASSERT_EQ(doc.m_reports[0]->linkName, path.string());
    doc.m_reports[0]->linkFlag = 7; // kept as it is, whatever it holds
    ASSERT_EQ(EditWorkbook(path, "wb.create_sheet('Notes')['A1'] = 'kept'\n"), "");

    // The drawing goes into a folder of its own so that FilesInFolder still sees nothing but the
    // workbook.
    testsupport::TempDir drawings;
    const std::string drawing = (drawings / "plan.z55").string();
    ASSERT_TRUE(doc.SaveZ55(drawing));
    CZandrelDoc reopened;
    reopened.SetUserInteraction(&user);
    ASSERT_TRUE(reopened.OnNewDocument() && reopened.LoadZ55(drawing));
    ASSERT_EQ(reopened.m_reports.size(), 2u);
    const CQVReport& linked = *reopened.m_reports[0];
    const CQVReport& plain = *reopened.m_reports[1];
    EXPECT_EQ(linked.linkName, path.string());
    EXPECT_EQ(linked.linkMode, 1);
    EXPECT_EQ(linked.linkFlag, 7);
    EXPECT_EQ(plain.linkName, "");
    EXPECT_EQ(plain.linkMode, 0);
    EXPECT_EQ(plain.linkFlag, 0);

    // A third door, then Update Link on the drawing as opened.
    reopened.GetLayer(0).InsertShape(2, [] {
        CQVShape* shape = testsupport::NewRect(0, 0, 216, 36);
        testsupport::SetValueStrings(*shape, {"door"});
        return shape;
    }());
    reopened.m_reports[0]->Evaluate(reopened, false);
    reopened.m_reports[0]->ExportToExcel(reopened, -1);

    EXPECT_TRUE(user.messages.empty()) << (user.texts.empty() ? "" : user.texts[0]);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Doors.xlsx"});
    const Workbook book = ReadWorkbook(path);
    ASSERT_EQ(book.failure, "");
    EXPECT_EQ(book.sheets, (std::vector<std::string>{"Doors", "Notes"}));
    // Six inches of doors now, in the units the drawing opened with.
    EXPECT_EQ(book.cells.at("B3").value, reopened.m_reports[0]->rows[2]->cells[1]);
    // The doors now measure 432 units, which is 6 inches or 15.24 cm, shown here as 15 cm.
    EXPECT_EQ(book.cells.at("B3").value, "15 cm");
    EXPECT_EQ(ReadWorkbook(path, "Notes").cells.at("A1").value, "kept");
}

// Unlike a link without a usable name, a link to a full path that cannot be updated is not
// replaced by a new copy. The update fails, the message gives the path and the reason, and both
// link and file stay as they were.
TEST_F(ReportWorkbookTest, AnUpdateThatCannotWriteItsWorkbookSaysSoAndKeepsTheLink)
{
    dialogs.answers = {1}; // Copy && Link Results
    CloneReport(doc, report);
    const fs::path path = temp / "Doors.xlsx";
    ASSERT_EQ(report.linkName, path.string());
    // Taken while the workbook is still good, because the first two cases destroy it and the third
    // needs it back before it strips the names.
    const auto copy = testsupport::ReadFileBytes(path);

    const struct {
        const char* what;
        std::function<void()> prepare;
        const char* reason;
    } cases[] = {
        {"removed", [&] { fs::remove(path); }, "No such file or directory"},
        {"not a workbook", [&] { std::ofstream(path, std::ios::binary) << "plain text"; }, "Not a zip archive"},
        // A drawing names any file it likes: only a report's copy is written to.
        {"a workbook of other things",
         [&] {
             // The stream is a temporary, closed at the end of this statement, so the whole file
             // is on disk before EditWorkbook opens it.
             std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(copy.data()),
                                                         std::streamsize(copy.size()));
             // Inside the lambda a failed ASSERT only leaves the lambda, and the checks in the
             // loop still run.
             ASSERT_EQ(EditWorkbook(path, "del wb.defined_names.definedName[:]\n"), "");
         },
         "no copy of a report"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const bool exists = fs::exists(path);
        const auto before = exists ? testsupport::ReadFileBytes(path) : std::vector<unsigned char>{};
        user.messages.clear();
        user.texts.clear();
        doc.SetModifiedFlag(false);
        report.Evaluate(doc, false);
        EXPECT_FALSE(report.ExportToExcel(doc, -1));

        ASSERT_EQ(user.messages, std::vector<UINT>{61698});
        EXPECT_NE(user.texts[0].find(path.string()), std::string::npos);
        EXPECT_NE(user.texts[0].find(c.reason), std::string::npos) << user.texts[0];
        EXPECT_EQ(report.linkMode, 1);
        EXPECT_EQ(report.linkName, path.string());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(FilesInFolder(), exists ? std::vector<std::string>{"Doors.xlsx"} : std::vector<std::string>{});
        if (exists) {
            EXPECT_EQ(testsupport::ReadFileBytes(path), before);
        }
    }
}

// Sheet and file names follow different rules. A sheet name loses slashes, colons, brackets and
// apostrophes at its ends and stops at 31 characters, while a file name here only has its slash
// and tab replaced. An empty title gets a fallback for each.
TEST_F(ReportWorkbookTest, TitlesBecomeSheetsAndFilesASpreadsheetAccepts)
{
    const struct {
        std::string title;
        std::string sheet;
        std::string file;
    } cases[] = {
        {"Costs/2024: Doors", "Costs_2024_ Doors", "Costs_2024: Doors.xlsx"},
        {"Door's Schedule", "Door's Schedule", "Door's Schedule.xlsx"},
        {"'[Quoted]'", "__Quoted__", "'[Quoted]'.xlsx"},
        {std::string(40, 'x'), std::string(31, 'x'), std::string(40, 'x') + ".xlsx"},
        {"", "Sheet1", "Report.xlsx"},
        {"Tab\there", "Tab_here", "Tab_here.xlsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        report.title = c.title;
        report.ExportToExcel(doc, 0);
        ASSERT_TRUE(fs::exists(temp / c.file));
        const Workbook book = ReadWorkbook(temp / c.file);
        ASSERT_EQ(book.failure, "");
        EXPECT_EQ(book.sheets, std::vector<std::string>{c.sheet});
        // Every name finds its cell on the sheet, apostrophes and all.
        EXPECT_EQ(book.names.count("Zandrel_R3_C6") ? book.names.at("Zandrel_R3_C6") : "", c.sheet + "!$F$3");
    }
    EXPECT_TRUE(user.messages.empty());
}

// An ordinary new file gets 0666 without the bits of the mask: 022 leaves 0644 and 007 leaves
// 0660.
TEST_F(ReportWorkbookTest, TheWorkbookGetsThePermissionsOfAnOrdinaryNewFile)
{
    const struct {
        mode_t mask;
        fs::perms perms;
    } cases[] = {
        {022,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {007,
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write},
    };
    // The mask can only be read by setting it, so it is set to 0 for a moment to learn the old
    // one. It belongs to the whole process, and the loop therefore restores it before any ASSERT
    // can leave the case.
    const mode_t before = ::umask(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        ::umask(c.mask);
        report.ExportToExcel(doc, 0);
        ::umask(before);
        const fs::path path = temp / "Doors.xlsx";
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::status(path).permissions(), c.perms);
        // Frees the name, or the next round would write "Doors (2).xlsx" and leave this file to be
        // checked again.
        fs::remove(path);
    }
    ::umask(before);
}

TEST_F(ReportWorkbookTest, SheetNamesAreCutBetweenCharacters)
{
    // Thirty "é" (two bytes each) and then "ab": 31 characters keep the first "a".
    std::string title;
    for (int i = 0; i < 30; ++i)
        title += "\xC3\xA9";
    // Thirty letters of two bytes and the "a" are 31 characters but 61 bytes, so a limit counted
    // in bytes would cut far too early and could split a letter.
    EXPECT_EQ(CExcelSheet::SheetNameFor(title + "ab"), title + "a");
    EXPECT_EQ(CExcelSheet::SheetNameFor("a*b?c\\d"), "a_b_c_d");
}

// The report has a link mode but no workbook name, so the update tries a new copy. When that fails
// there is nothing to stay linked to: the mode drops to 0 and the drawing counts as modified.
TEST_F(ReportWorkbookTest, AFailedWriteLeavesNoFileAndEndsTheLink)
{
    report.linkMode = 2;
    desktop.folder = (temp / "missing").string();
    EXPECT_FALSE(report.ExportToExcel(doc, -1));

    EXPECT_EQ(report.linkMode, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_NE(user.texts[0].find("Doors.xlsx"), std::string::npos);
    EXPECT_NE(user.texts[0].find("No such file or directory"), std::string::npos);

    // Without the desktop's services there is no folder to write to.
    SetDesktopServices(nullptr);
    report.ExportToExcel(doc, 1);
    EXPECT_EQ(report.linkMode, 0);
    EXPECT_EQ(user.messages.size(), 2u);
}

// The workbook is written and linked even when nothing can open it. The message then has to name
// the full path, as no window shows the user where the report went.
TEST_F(ReportWorkbookTest, WithoutASpreadsheetApplicationTheWorkbookStaysAndIsNamed)
{
    desktop.hasApplication = false;
    report.ExportToExcel(doc, 1);

    const std::string path = (temp / "Doors.xlsx").string();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(report.linkMode, 1);
    ASSERT_EQ(user.messages, std::vector<UINT>{1008});
    EXPECT_EQ(user.texts[0],
              "No application to open spreadsheets was found. The report was saved as " + path + ".");
}

TEST_F(ReportWorkbookTest, TheCloneButtonAsksAboutTheLinkThenTheCopy)
{
    const struct {
        int linkMode;
        // Answers are given in the order of the questions, and an empty one means Cancel. For the
        // link question 0 breaks and 1 retains the link; for the copy options the number is the
        // new link mode.
        std::deque<std::optional<int>> answers;
        std::vector<int> asked;
        bool written;
        int linkModeAfter;
    } cases[] = {
        {1, {std::nullopt}, {606}, false, 1},         // Cancel on the link question
        {1, {1}, {606}, true, 1},                     // Retain the link, copy every cell
        {1, {0, 2}, {606, 602}, true, 2},             // Break and clone again, linking all
        {2, {0, std::nullopt}, {606, 602}, false, 2}, // Break, then Cancel the options
        {0, {std::nullopt}, {602}, false, 0},         // Cancel the options
        {0, {1}, {602}, true, 1},                     // Copy and link the results
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.linkMode << ", asked " << c.asked.back());
        for (const auto& entry : fs::directory_iterator(temp.Path()))
            fs::remove(entry.path());
        report.linkMode = c.linkMode;
        // Fills in the display values first, so that the check after CloneReport can tell whether
        // they came back with their inch mark.
        report.Evaluate(doc, false);
        dialogs.answers = c.answers;
        dialogs.asked.clear();
        CloneReport(doc, report);
        EXPECT_EQ(dialogs.asked, c.asked);
        // The folder was emptied at the start of the round, so any file in it now comes from this
        // call.
        EXPECT_EQ(!FilesInFolder().empty(), c.written);
        EXPECT_EQ(report.linkMode, c.linkModeAfter);
        EXPECT_EQ(report.rows[2]->cells[1], "3.00\"");
    }

    // In fractional inches a cancelled units question writes nothing and changes nothing.
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        fs::remove(entry.path());
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsFractionalInches, false, 2, 72, 0, 0);
    report.linkMode = 0;
    // No evaluation could produce this text, so finding it afterwards proves the cancelled copy
    // did not recompute the cell.
    report.rows[2]->cells[1] = "shown";
    dialogs.answers = {0, std::nullopt};
    dialogs.asked.clear();
    CloneReport(doc, report);
    EXPECT_EQ(dialogs.asked, (std::vector<int>{602, 604}));
    EXPECT_TRUE(FilesInFolder().empty());
    EXPECT_EQ(report.rows[2]->cells[1], "shown");
}

} // namespace

} // namespace reportWorkbookTest
