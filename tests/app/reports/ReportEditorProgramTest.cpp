// The report editor with real input: opened from Report Formats' Edit, a cell typed in place,
// Tab to the next cell, a row made a criteria row from the row handle's pop-up, and the report
// the same after the drawing is saved and opened again. Criteria picked from a shape in the
// drawing, and a pick whose editor closed before the click.

#include "app/ribbon/MenuModel.h"
#include "app/reports/ReportEditView.h"
#include "dialogs/CloneChoiceDlg.h"
#include "dialogs/ReportFormatsDlg.h"
#include "dimensions/units/DimUnit.h"
#include "document/QVReport.h"
#include "view/reports/ReportCommands.h"

#include "../MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"
#include "support/WorkbookReadback.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cairo.h>

#include <filesystem>

namespace reportEditorProgramTest {

namespace {

using testsupport::NewDrawnRect;

constexpr UINT kReportFormats = 40703;

class ReportEditorProgramTest : public testsupport::CMainFrameTest {
protected:
    void TearDown() override
    {
        SetReportCommands(nullptr);
        CMainFrameTest::TearDown();
    }
    CReportEditView* Editor() const
    {
        if (document == nullptr || document->m_reports.empty())
            return nullptr;
        return FindReportEditor(*frame, *document->m_reports.front());
    }
    // Report Formats, Edit on its first report: the editor window shows.
    void OpenEditor()
    {
        InstallReportWindows();
        const auto dialog = [] { return OpenDialog<CReportFormatsDlg>(); };
        ASSERT_TRUE(Run(kReportFormats,
                        {{[&] { return dialog() != nullptr && dialog()->GetControl(wxID_OK)->IsEnabled(); },
                          [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->GetControl(wxID_OK))); }}}));
        ASSERT_TRUE(testsupport::WaitFor([&] { return Editor() != nullptr && Editor()->IsShownOnScreen(); }));
    }
    wxPoint ScreenOfCell(int row, int column) const
    {
        const RECT r = Editor()->ClientCellRect(row, column);
        return Editor()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // Dark pixels of the editor's surface inside a cell, its grid lines left out.
    int InkIn(int row, int column) const
    {
        cairo_surface_t* surface = Editor()->GetBackingSurface();
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const RECT r = Editor()->ClientCellRect(row, column);
        int ink = 0;
        for (int y = std::max<int>(r.top, 0); y < r.bottom - 1 && y < cairo_image_surface_get_height(surface); ++y)
            for (int x = std::max<int>(r.left, 0); x < r.right - 1 && x < cairo_image_surface_get_width(surface); ++x) {
                const auto* p = reinterpret_cast<const std::uint32_t*>(data + y * stride) + x;
                ink += ((*p >> 16) & 0xFF) + ((*p >> 8) & 0xFF) + (*p & 0xFF) < 200 ? 1 : 0;
            }
        return ink;
    }
};

TEST_F(ReportEditorProgramTest, TypedCellsTabAndARowKindFromThePopUpAreSavedWithTheDrawing)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    doc->AddReport()->title = "Doors";
    ShowDrawing(std::move(doc));
    OpenEditor();
    CQVReport& report = *document->m_reports.front();
    document->SetModifiedFlag(false);

    testsupport::CPopupMenuCounter menus(Editor());
    const auto cellEdit = [this] { return Editor()->GetCellEdit(); };
    const auto key = [](int code) { return Step{nullptr, [code](wxUIActionSimulator& s) { s.Char(code); }}; };
    ASSERT_TRUE(PlayInput(
        {{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOfCell(1, 0)); }},
         {[&] { return cellEdit() != nullptr && cellEdit()->HasFocus(); },
          [](wxUIActionSimulator& s) { s.Text("Door"); }},
         {[&] { return report.rows[1]->cells[0] == "Door"; }, key(WXK_TAB).act},
         {[&] { return Editor()->GetEditor().GetEditColumn() == 1 && cellEdit() != nullptr && cellEdit()->HasFocus(); },
          [](wxUIActionSimulator& s) { s.Text("Oak"); }},
         // The first row's handle clicked: its pop-up (which opens on the release), the second
         // item ("Criteria").
         {[&] { return report.rows[1]->cells[1] == "Oak"; },
          [&](wxUIActionSimulator& s) {
              const RECT r = Editor()->ClientCellRect(0, 0);
              Click(s, Editor()->ClientToScreen(wxPoint(9, (r.top + r.bottom) / 2)));
          }},
         {[&] { return menus.Opened() > 0; }, key(WXK_DOWN).act},
         key(WXK_DOWN),
         key(WXK_RETURN)},
        [&] { return report.rows[0]->kind == CQVReportRow::kCriteria; }));
    EXPECT_EQ(report.rows[0]->criteria, (std::array<std::int16_t, 6>{0, 0, 0, 0, 0, 128}));
    EXPECT_EQ(report.rows[1]->cells[0], "Door");
    EXPECT_EQ(report.rows[1]->cells[1], "Oak");
    EXPECT_TRUE(document->IsModified());

    testsupport::TempDir folder;
    const std::filesystem::path path = folder / "ReportEditorProgram.z55";
    ASSERT_TRUE(document->SaveZ55(path.string()));
    CZandrelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument() && reopened.LoadZ55(path.string()));
    std::filesystem::remove(path);
    ASSERT_EQ(reopened.m_reports.size(), 1u);
    const CQVReport& back = *reopened.m_reports.front();
    EXPECT_EQ(back.title, "Doors");
    EXPECT_EQ(back.columnWidths, report.columnWidths);
    ASSERT_EQ(back.rows.size(), report.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i)
        EXPECT_TRUE(*back.rows[i] == *report.rows[i]) << "row " << i;
}

TEST_F(ReportEditorProgramTest, APickedShapeFillsCriteriaOrShowsTheMessageAndAClosedEditorsPickDoesNothing)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    CQVReport* report = doc->AddReport();
    report->title = "Doors";
    report->rows[0]->kind = CQVReportRow::kCriteria;
    report->rows[0]->criteria = {CQVReportRow::kName, 0, 0, 0, 0, CQVReportRow::kResults};
    ShowDrawing(std::move(doc));
    CQVShape* bare = NewDrawnRect(20, 20, 60, 60);
    CQVShape* named = NewDrawnRect(80, 20, 120, 60, {"Door"});
    for (CQVShape* rect : {bare, named}) {
        Layer().InsertShape(int(Layer().m_shapes.size()), rect);
    }
    OpenEditor();

    // Obj Info. with row 2 selected: the drawing's window comes forward and its next click
    // hands the shape over; its Name goes under the criteria row's Name column.
    Editor()->GetEditor().SelectRows(2, 2);
    Editor()->PickCriteriaFromShape();
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOf(80, 40)); }}},
                     [&] { return report->rows[2]->cells[0] == "Door"; }));
    EXPECT_TRUE(messages.messages.empty());

    // A shape without object information: message 648 and nothing else.
    Editor()->GetEditor().SelectRows(3, 3);
    Editor()->PickCriteriaFromShape();
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOf(20, 40)); }}},
                     [&] { return !messages.messages.empty(); }));
    EXPECT_EQ(messages.messages, (std::vector<UINT>{648}));
    EXPECT_EQ(report->rows[3]->cells[0], "");

    // Asked again, then the editor closes before the click: the click only selects.
    messages.messages.clear();
    Editor()->PickCriteriaFromShape();
    Editor()->GetParent()->Close(true);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Editor() == nullptr; }));
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOf(80, 40)); }}},
                     [&] { return view->GetSelection().size() == 1; }));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ReportEditorProgramTest, ARightJustifiedTextSpreadsLeftOverEmptyCellsButNotOverAResultCell)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    CQVReport* report = doc->AddReport();
    report->rows[0]->kind = CQVReportRow::kCriteria;
    report->rows[0]->criteria = {0, CQVReportRow::kResults, 0, 0, 0, 0};
    for (int row : {1, 2}) {
        report->rows[std::size_t(row)]->cells[2] = std::string(40, 'W');
        report->rows[std::size_t(row)]->styles[2] = 2;
    }
    report->rows[2]->kind = CQVReportRow::kFunction; // column 1 is its result cell
    report->rows[2]->functionCode = 2;
    ShowDrawing(std::move(doc));
    OpenEditor();
    testsupport::WaitFor([&] { return InkIn(1, 1) > 20 && InkIn(2, 1) == 0 && InkIn(2, 0) == 0; });
    EXPECT_GT(InkIn(1, 1), 20)
        << "the text row's right-justified text reaches into the empty cell on its left";
    EXPECT_GT(InkIn(1, 0), 0) << "and on into the first";
    EXPECT_EQ(InkIn(2, 1), 0) << "a result cell lends no space";
    EXPECT_EQ(InkIn(2, 0), 0);
}

// A Shift+press before the selection selects from the pressed column (row, cell) to the
// selection's last and makes the pressed one the anchor, so the drag that follows runs from it.
TEST_F(ReportEditorProgramTest, AShiftPressBeforeTheSelectionAnchorsTheDragAtThePressedOne)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    CQVReport& added = *doc->AddReport();
    added.title = "Doors";
    while (added.rows.size() < 6)
        added.rows.push_back(std::make_unique<CQVReportRow>());
    ShowDrawing(std::move(doc));
    OpenEditor();
    CReportEditor& editor = Editor()->GetEditor();
    for (std::size_t row = 0; row < 6; ++row)
        ASSERT_NE(document->m_reports.front()->rows[row]->kind, CQVReportRow::kCriteria) << row;

    const auto header = [this](int column) {
        const RECT r = Editor()->ClientCellRect(0, column);
        return Editor()->ClientToScreen(wxPoint((r.left + r.right) / 2, CReportEditor::kHeaderHeight / 2));
    };
    const auto rowLabel = [this](int row) {
        const RECT r = Editor()->ClientCellRect(row, 0);
        return Editor()->ClientToScreen(wxPoint(50, (r.top + r.bottom) / 2));
    };
    const auto cell = [this](int row, int column) { return ScreenOfCell(row, column); };
    using Range = std::pair<int, int>;
    const auto columns = [&editor] {
        return Range(editor.GetColumnSelection().first, editor.GetColumnSelection().last);
    };
    const auto rows = [&editor] {
        return Range(editor.GetRowSelection().first, editor.GetRowSelection().last);
    };
    // A press at one point, a move to another and the release, Shift held when asked.
    const auto drag = [](wxPoint from, wxPoint to, bool shift) {
        return std::vector<Step>{
            {nullptr,
             [from, shift](wxUIActionSimulator& s) {
                 if (shift)
                     s.KeyDown(WXK_SHIFT);
                 s.MouseMove(from);
                 s.MouseDown();
             }},
            {nullptr, [from, to](wxUIActionSimulator& s) { s.MouseMove((from + to) / 2); }},
            {nullptr, [to](wxUIActionSimulator& s) { s.MouseMove(to); }},
            {nullptr, [shift](wxUIActionSimulator& s) {
                 s.MouseUp();
                 if (shift)
                     s.KeyUp(WXK_SHIFT);
             }}};
    };

    // Columns: 3 alone, then Shift from 1 and on to 2.
    ASSERT_TRUE(PlayInput(drag(header(3), header(3), false), [&] { return columns() == Range(3, 3); }));
    ASSERT_TRUE(PlayInput(drag(header(1), header(2), true), [&] { return !Editor()->HasCapture(); }));
    EXPECT_EQ(columns(), Range(1, 2));
    // Rows: 4 alone, then Shift from 2 and on to 3.
    ASSERT_TRUE(PlayInput(drag(rowLabel(4), rowLabel(4), false), [&] { return rows() == Range(4, 4); }));
    ASSERT_TRUE(PlayInput(drag(rowLabel(2), rowLabel(3), true), [&] { return !Editor()->HasCapture(); }));
    EXPECT_EQ(rows(), Range(2, 3));
    // Cells: the block (3, 3) to (4, 4), then Shift from (2, 2) and on to (3, 3).
    ASSERT_TRUE(PlayInput(drag(cell(3, 3), cell(4, 4), false), [&] { return rows() == Range(3, 4); }));
    ASSERT_EQ(columns(), Range(3, 4));
    ASSERT_TRUE(PlayInput(drag(cell(2, 2), cell(3, 3), true), [&] { return !Editor()->HasCapture(); }));
    EXPECT_EQ(rows(), Range(2, 3));
    EXPECT_EQ(columns(), Range(2, 3));
}

TEST_F(ReportEditorProgramTest, TheEditorsCommandsComeFromItsRightClickMenuAndKeys)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    doc->AddReport()->title = "Doors";
    ShowDrawing(std::move(doc));
    EXPECT_EQ(frame->GetMenu().Find(40215), nullptr) << "no report commands for a drawing window";
    OpenEditor();
    CQVReport& report = *document->m_reports.front();
    const std::size_t rows = report.rows.size();
    // The program icon's menu carries them while the editor is the active window.
    const MenuItem menu = frame->GetMenu();
    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ(menu.items.back().text, "&Report");
    EXPECT_NE(menu.Find(40216), nullptr);

    testsupport::CPopupMenuCounter menus(Editor());
    const auto key = [](int code, int modifiers = wxMOD_NONE) {
        return Step{nullptr, [code, modifiers](wxUIActionSimulator& s) { s.Char(code, modifiers); }};
    };
    // The right button pressed on a cell; let go once its menu has closed.
    const auto rightPress = [&](int row, int column) {
        return [this, row, column](wxUIActionSimulator& s) {
            s.MouseMove(ScreenOfCell(row, column));
            s.MouseDown(wxMOUSE_BTN_RIGHT);
        };
    };
    const auto rightRelease = [&](int closed) {
        return Step{[&menus, closed] { return menus.Closed() == closed; },
                    [](wxUIActionSimulator& s) { s.MouseUp(wxMOUSE_BTN_RIGHT); }};
    };
    // Right-click, Insert Row (the first item): a row at the end.
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOfCell(1, 0)); }},
                      {[&] { return Editor()->GetCellEdit() != nullptr; }, rightPress(2, 3)},
                      {[&] { return menus.Opened() == 1; }, key(WXK_HOME).act},
                      key(WXK_RETURN),
                      rightRelease(1)},
                     [&] { return report.rows.size() == rows + 1; }));

    // Ctrl+K deletes the selected row; the menu's Justify Right (third from the end) sets the
    // selected row's cells right-justified.
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOfCell(1, 0)); }},
                      {[&] { return Editor()->GetCellEdit() != nullptr && Editor()->GetCellEdit()->HasFocus(); },
                       [&](wxUIActionSimulator&) { Editor()->GetEditor().SelectRows(1, 1); }},
                      key('K', wxMOD_CONTROL)},
                     [&] { return report.rows.size() == rows; }));
    Editor()->GetEditor().SelectRows(0, 0);
    ASSERT_TRUE(PlayInput({{nullptr, rightPress(2, 3)},
                      {[&] { return menus.Opened() == 2; }, key(WXK_END).act},
                      key(WXK_UP),
                      key(WXK_UP),
                      key(WXK_RETURN),
                      rightRelease(2)},
                     [&] { return report.rows[0]->styles[0] == 2; }));
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(report.rows[0]->styles[std::size_t(column)], 2) << column;
    EXPECT_EQ(report.rows[1]->styles[0], 0) << "only the selected row";
}

// Clone from the editor's corner: the units question and the clone options answered on the
// screen write a workbook whose cells openpyxl reads as the report's; the report comes back
// the same from the saved drawing; a second Clone asks about the link first.
TEST_F(ReportEditorProgramTest, CloneAsksOnScreenAndTheWorkbookAndTheReopenedDrawingHoldTheReport)
{
    testsupport::TempDir folder;
    workbookreadback::RecordingDesktop desktop;
    desktop.folder = folder.Path().string();
    SetDesktopServices(&desktop);
    struct Restore {
        ~Restore() { SetDesktopServices(nullptr); }
    } restore;

    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    doc->m_dimUnit.SetUnits(CDimUnit::kUnitsFractionalInches, false, 2, 72, 0, 0);
    CQVReport& report = *doc->AddReport();
    report.title = "Doors";
    report.rows[0]->kind = CQVReportRow::kCriteria;
    report.rows[0]->criteria = {CQVReportRow::kName, CQVReportRow::kResults, 0, 0, 0, 0};
    report.rows[1]->kind = CQVReportRow::kFunction;
    report.rows[1]->functionCode = 2; // count
    report.rows[2]->cells[3] = "Checked";
    ShowDrawing(std::move(doc));
    for (int i = 0; i < 3; ++i) {
        CQVShape* rect = NewDrawnRect(20 + 50 * i, 20, 60 + 50 * i, 60, {i < 2 ? "Door" : "Window"});
        Layer().InsertShape(int(Layer().m_shapes.size()), rect);
    }
    OpenEditor();

    const auto dialog = [] { return OpenDialog<CCloneChoiceDlg>(); };
    const auto radio = [&](int i) { return static_cast<wxRadioButton*>(dialog()->FindWindow(CCloneChoiceDlg::kFirstChoice + i)); };
    const auto clickClone = [this](wxUIActionSimulator& s) { Click(s, Editor()->ClientToScreen(wxPoint(8, 8))); };
    const auto press = [&](int id) { return [&, id](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(id))); }; };
    // The count row is typed in place, then Clone: "Copy && Link All", then the units (kept fractional).
    ASSERT_TRUE(PlayInput({{nullptr, [&](wxUIActionSimulator& s) { Click(s, ScreenOfCell(1, 0)); }},
                      {[&] { return Editor()->GetCellEdit() != nullptr && Editor()->GetCellEdit()->HasFocus(); },
                       [](wxUIActionSimulator& s) { s.Text("Door"); }},
                      {[&] { return report.rows[1]->cells[0] == "Door"; }, clickClone},
                      {[&] { return dialog() != nullptr && dialog()->FindWindow(CCloneChoiceDlg::kFirstChoice + 2) != nullptr; },
                       [&](wxUIActionSimulator& s) { Click(s, Centre(radio(2))); }},
                      {[&] { return dialog() != nullptr && radio(2)->GetValue(); }, press(wxID_OK)},
                      {[&] { return dialog() != nullptr && dialog()->FindWindow(CCloneChoiceDlg::kFirstChoice + 2) == nullptr; },
                       press(wxID_OK)}},
                     [&] { return desktop.opened.size() == 1; }));
    EXPECT_EQ(report.linkMode, 2);
    EXPECT_EQ(report.rows[1]->cells[1], "2");

    // The workbook holds the report's cells as text, the criteria row left out.
    const workbookreadback::Workbook book = workbookreadback::ReadWorkbook(desktop.opened[0]);
    ASSERT_TRUE(book.failure.empty()) << book.failure;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"Doors"});
    std::map<std::string, std::string> expected, read;
    for (std::size_t r = 0; r < report.rows.size(); ++r)
        for (std::size_t c = 0; c < 6; ++c)
            if (report.rows[r]->kind != CQVReportRow::kCriteria && !report.rows[r]->cells[c].empty())
                expected[std::string(1, char('A' + c)) + std::to_string(r + 1)] = report.rows[r]->cells[c];
    for (const auto& [at, cell] : book.cells)
        if (!cell.value.empty()) {
            read[at] = cell.value;
            EXPECT_EQ(cell.type, "s") << at;
        }
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read["B2"], "2");

    // Saved in the program's own format and opened again: the same report (the drawing files
    // keep no spreadsheet link).
    const std::filesystem::path path = folder.Path() / "Cloned.zdw";
    ASSERT_TRUE(document->SaveQvd(path.string()));
    CZandrelDoc reopened;
    ASSERT_TRUE(reopened.OnNewDocument() && reopened.LoadQvd(path.string()));
    ASSERT_EQ(reopened.m_reports.size(), 1u);
    const CQVReport& back = *reopened.m_reports.front();
    EXPECT_EQ(back.title, "Doors");
    ASSERT_EQ(back.rows.size(), report.rows.size());
    for (std::size_t i = 0; i < back.rows.size(); ++i)
        EXPECT_TRUE(*back.rows[i] == *report.rows[i]) << "row " << i;

    // Clone again: what to do with the link comes first, with its text; Cancel writes nothing.
    ASSERT_TRUE(PlayInput({{nullptr, clickClone},
                      {[&] { return dialog() != nullptr && dialog()->FindWindow(CCloneChoiceDlg::kFirstChoice + 1) != nullptr &&
                                    radio(1)->GetLabel().StartsWith("Retain current Link"); },
                       press(wxID_CANCEL)}},
                     [&] { return dialog() == nullptr; }));
    EXPECT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(report.linkMode, 2);
}

} // namespace

} // namespace reportEditorProgramTest
