// A report laid out for its preview and its printed pages: rows per page and page counts
// (at least one row a page, however tall), criteria rows as blank lines that count, the
// spanning of texts over empty cells, and long texts cut with an ellipsis.

#include "document/QVReport.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "reports/ReportPageLayout.h"

#include <gtest/gtest.h>

namespace {

// Numbers the texts from 1 while the rows count from 0. With criteriaEvery at 5, rows 0, 5, 10 and
// so on become criteria rows without text; at 0 there are none, and the test order keeps the
// remainder from dividing by zero.
std::unique_ptr<CQVReport> ReportOfRows(int rows, int criteriaEvery = 0)
{
    auto report = std::make_unique<CQVReport>(false);
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<CQVReportRow>();
        if (criteriaEvery > 0 && i % criteriaEvery == 0) {
            row->kind = CQVReportRow::kCriteria;
        } else {
            row->cells[0] = "Row " + std::to_string(i + 1);
        }
        report->rows.push_back(std::move(row));
    }
    return report;
}

// Whether any pixel of the rectangle is not white.
bool HasInk(CDC& dc, const RECT& r)
{
    // The right and bottom edges are excluded, so the rectangles of neighbouring rows share no
    // pixels.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (dc.GetPixel(x, y) != RGB(255, 255, 255))
                return true;
    return false;
}

// Rows per page is the page height divided by the row height in pixels, rounded down: 125 / 12
// gives 10, and 25 rows then need 3 pages. An exact fit of 120 / 12 also holds 10, and a page
// height of 0 still holds one row.
TEST(ReportPageLayoutTest, PagesHoldWholeRowsAndAtLeastOne)
{
    struct Case {
        int rows;
        int rowHeight; // points
        int pageHeight; // device pixels
        int dpi;
        int rowsPerPage;
        int pages;
    };
    for (const Case& c : {
             Case{25, 12, 125, 72, 10, 3},
             Case{20, 12, 125, 72, 10, 2},
             Case{21, 12, 120, 72, 10, 3},
             Case{25, 12, 500, 300, 10, 3}, // 12 points are 50 pixels at 300 dpi
             Case{1, 12, 125, 72, 10, 1},
             Case{3, 1000, 700, 72, 1, 3},  // a row taller than the page: one a page
             Case{3, 1000, 0, 300, 1, 3},
         }) {
        const auto report = ReportOfRows(c.rows);
        CReportPageLayout layout(*report);
        // The row height must be set first, since BeginPrinting works out the rows per page from
        // it.
        layout.SetRowHeight(c.rowHeight);
        EXPECT_EQ(layout.BeginPrinting(c.pageHeight, c.dpi), c.pages) << c.rows << " rows of " << c.rowHeight;
        EXPECT_EQ(layout.GetRowsPerPage(), c.rowsPerPage) << c.rows << " rows of " << c.rowHeight;
    }

    const auto report = ReportOfRows(25);
    CReportPageLayout layout(*report);
    layout.SetRowHeight(12);
    ASSERT_EQ(layout.BeginPrinting(125, 72), 3);
    // Pages count from 0 and each range excludes its last row, so one page ends where the next
    // begins; the final one stops at 25, not 30.
    const std::pair<int, int> expected[] = {{0, 10}, {10, 20}, {20, 25}};
    for (int page = 0; page < 3; ++page) {
        int first = -1, last = -1;
        layout.GetPageRows(page, first, last);
        EXPECT_EQ(first, expected[page].first);
        EXPECT_EQ(last, expected[page].second);
    }
}

TEST(ReportPageLayoutTest, CriteriaRowsPrintAsBlankLinesThatCount)
{
    // Rows 1, 6, 11, ... are criteria rows: 25 rows still make three pages of ten.
    const auto report = ReportOfRows(25, 5);
    CReportPageLayout layout(*report);
    // At 72 dpi a point is a pixel, so 20-point rows fill the 200-pixel page with exactly ten
    // lines.
    layout.SetRowHeight(20);
    ASSERT_EQ(layout.BeginPrinting(200, 72), 3);

    CDC dc;
    ASSERT_TRUE(dc.CreateImage(600, 200));
    dc.SetPrinting(true);
    layout.DrawPage(dc, 1, 72); // rows 11 to 20; rows 11 and 16 are criteria rows
    for (int line = 0; line < 10; ++line) {
        const bool criteria = line == 0 || line == 5;
        EXPECT_EQ(HasInk(dc, RECT{0, line * 20, 600, line * 20 + 20}), !criteria) << "line " << line;
    }
}

// Spans include both ends. Style 0 text borrows empty cells to its right, style 2 to its left and
// style 1 on both sides, each time stopping at the first filled cell.
TEST(ReportPageLayoutTest, TextsSpanEmptyCellsButResultCellsNeverLend)
{
    CQVReportRow criteria;
    criteria.kind = CQVReportRow::kCriteria;
    // Column 2 is the results column, but that matters to function rows only: the first text case
    // spans 0 to 3 straight across it, while the same cells in a function row stay at 3 to 3.
    criteria.criteria = {0, 0, CQVReportRow::kResults, 0, 0, 0};

    struct Case {
        int kind;
        std::array<const char*, 6> cells;
        std::array<std::uint8_t, 6> styles;
        int column;
        ReportCellSpan span;
    };
    const int text = CQVReportRow::kText, function = CQVReportRow::kFunction;
    for (const Case& c : {
             Case{text, {"", "", "", "R", "", ""}, {0, 0, 0, 2, 0, 0}, 3, {0, 3}},
             Case{text, {"L", "", "x", "", "", ""}, {0, 0, 0, 0, 0, 0}, 0, {0, 1}},
             Case{text, {"", "", "C", "", "", "y"}, {0, 0, 1, 0, 0, 0}, 2, {0, 4}},
             // In a function row the results column lends nothing, even when empty.
             Case{function, {"", "", "", "R", "", ""}, {0, 0, 0, 2, 0, 0}, 3, {3, 3}},
             Case{function, {"L", "", "", "", "", ""}, {0, 0, 0, 0, 0, 0}, 0, {0, 1}},
             // A result cell keeps to its own column.
             Case{function, {"", "", "12 sq in", "", "", ""}, {0, 0, 1, 0, 0, 0}, 2, {2, 2}},
         }) {
        CQVReportRow row;
        row.kind = std::int16_t(c.kind);
        for (int i = 0; i < 6; ++i)
            row.cells[std::size_t(i)] = c.cells[std::size_t(i)];
        row.styles = c.styles;
        const ReportCellSpan span = SpanOfReportCell(row, &criteria, c.column);
        EXPECT_EQ(span.first, c.span.first) << c.kind << " column " << c.column;
        EXPECT_EQ(span.last, c.span.last) << c.kind << " column " << c.column;
    }
}

// The cut text must be a beginning of the original plus three dots, and the longest such text that
// fits into 80 pixels.
TEST(ReportPageLayoutTest, LongTextsAreCutWithAnEllipsis)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(10, 10));
    LOGFONTA lf{};
    // A negative height asks for the character height instead of the cell height.
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    CFont font;
    font.CreateFontIndirect(lf);
    // Widths are measured with the font selected into the DC, so this has to come before any
    // fitting. Nothing is drawn, which is why a 10 by 10 image is enough.
    dc.SelectObject(&font);

    const std::string text = "A long result text that is wider than its column";
    EXPECT_EQ(FitReportText(dc, "short", 200), "short");
    const std::string cut = FitReportText(dc, text, 80);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(cut.substr(0, cut.size() - 3), 0), 0u);
    EXPECT_LE(dc.GetTextExtent(cut.data(), int(cut.size())).cx, 80);
    // Puts back one more character before the dots, making the text one longer than cut; if that
    // still fitted, the cut would have been too early.
    EXPECT_GT(dc.GetTextExtent((cut.substr(0, cut.size() - 3) + text[cut.size() - 3] + "...").c_str(),
                               int(cut.size()) + 1)
                  .cx,
              80);
    // When not even the dots fit, they are returned all the same instead of an empty text.
    EXPECT_EQ(FitReportText(dc, text, 2), "...");
}

// The result is far wider than its 80 pixels and has empty neighbours on both sides, yet ink may
// appear only between x = 80 and 160.
TEST(ReportPageLayoutTest, LongResultStaysInItsColumn)
{
    auto report = std::make_unique<CQVReport>(false);
    report->font.lfHeight = -16;
    std::strcpy(report->font.lfFaceName, "DejaVu Sans");
    report->columnWidths = {80, 80, 80, 80, 80, 80};
    auto criteria = std::make_unique<CQVReportRow>();
    criteria->kind = CQVReportRow::kCriteria;
    criteria->criteria = {0, CQVReportRow::kResults, 0, 0, 0, 0};
    auto function = std::make_unique<CQVReportRow>();
    function->kind = CQVReportRow::kFunction;
    function->cells[1] = "123456789012345678901234567890 sq in";
    report->rows.push_back(std::move(criteria));
    report->rows.push_back(std::move(function));

    CReportPageLayout layout(*report);
    CDC dc;
    ASSERT_TRUE(dc.CreateImage(480, 60));
    // Here the row height comes from the report's font through the DC, so the layout is computed
    // before GetRowHeight is read.
    layout.RecalcLayout(dc);
    const int h = layout.GetRowHeight();
    layout.Draw(dc, RGB(0, 0, 0), RGB(255, 255, 255));
    // The function row is the second one, so it lies between h and 2h, below the criteria row.
    EXPECT_TRUE(HasInk(dc, RECT{80, h, 160, 2 * h}));
    EXPECT_FALSE(HasInk(dc, RECT{0, h, 80, 2 * h}));
    EXPECT_FALSE(HasInk(dc, RECT{160, h, 480, 2 * h}));
}

} // namespace
