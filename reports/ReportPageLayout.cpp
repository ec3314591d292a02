/*
 * Lays a report out in rows of one height and draws it for screen and paper through the same
 * DrawRows. RecalcLayout measures the row height and BeginPrinting derives the rows per page from
 * it, so they run in that order before pages are counted or drawn; until then both values are 1.
 * While drawing, the nearest criteria row above decides which cells are result cells, and a text
 * is first given its span of columns and then cut to fit. The report is held by pointer and must
 * outlive the layout.
 */
#include "reports/ReportPageLayout.h"

#include "document/QVReport.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kColumns = CQVReport::kColumns;
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr const char* kEllipsis = "...";

enum Justification : std::uint8_t { kLeft = 0, kCentre = 1, kRight = 2 };

// Whether the cell may lend its space to a neighbour's text.
bool IsFreeCell(const CQVReportRow& row, const CQVReportRow* criteria, int column)
{
    // An empty result cell is not free, so a neighbour's text stops before it.
    return row.cells[std::size_t(column)].empty() && !IsReportResultCell(row, criteria, column);
}

} // namespace

bool IsReportResultCell(const CQVReportRow& row, const CQVReportRow* criteria, int column)
{
    // The null and range tests come first because they guard the array access after them.
    return row.kind == CQVReportRow::kFunction && criteria != nullptr && column >= 0 && column < kColumns &&
           criteria->criteria[std::size_t(column)] == CQVReportRow::kResults;
}

// Widens one column at a time until a filled cell, a result cell or the table's edge stops it. A
// centred text in column 2, with 1, 3 and 4 empty and 0 and 5 filled, gets {1, 4}; justified left
// it gets {2, 4}.
ReportCellSpan SpanOfReportCell(const CQVReportRow& row, const CQVReportRow* criteria, int column)
{
    ReportCellSpan span{column, column};
    if (IsReportResultCell(row, criteria, column))
        return span;
    const std::uint8_t justify = row.styles[std::size_t(column)];
    if (justify == kRight || justify == kCentre)
        while (span.first > 0 && IsFreeCell(row, criteria, span.first - 1))
            --span.first;
    if (justify == kLeft || justify == kCentre)
        while (span.last < kColumns - 1 && IsFreeCell(row, criteria, span.last + 1))
            ++span.last;
    return span;
}

std::string FitReportText(const CDC& dc, const std::string& text, int width)
{
    if (dc.GetTextExtent(text.data(), int(text.size())).cx <= width)
        return text;
    const int ellipsis = dc.GetTextExtent(kEllipsis, 3).cx;
    // The dots come back even when they are too wide themselves; DrawRows clips them to the cell.
    if (ellipsis > width)
        return kEllipsis;
    // The longest start of whole characters that leaves room for the ellipsis.
    std::vector<std::size_t> ends;
    // Collects the offset after each character, so a one-byte character followed by a two-byte one
    // gives 1 and 3, and no cut can split the second.
    for (std::size_t pos = 0, step = 0; (step = MbcsCharLength(text, pos)) != 0;)
        ends.push_back(pos += step);
    std::size_t kept = 0;
    std::size_t low = 0, high = ends.size();
    // Binary search, relying on longer starts being no narrower. With ten characters 10 wide, dots
    // 12 wide and a width of 50, it tries 6 characters (72), 3 (42, kept), 5 (62) and 4 (52), and
    // keeps 3.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (dc.GetTextExtent(text.data(), int(ends[middle])).cx + ellipsis <= width) {
            kept = ends[middle];
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return text.substr(0, kept) + kEllipsis;
}

LOGFONTA CReportPageLayout::GetPreviewFont() const
{
    LOGFONTA font = m_report->font;
    // The sign survives the scaling: -16 becomes -12.
    font.lfHeight = MulDiv(font.lfHeight, kPointsPerInch, kScreenDpi);
    return font;
}

void CReportPageLayout::RecalcLayout(CDC& screen)
{
    CFont font;
    font.CreateFontIndirect(GetPreviewFont());
    CFont* old = screen.SelectObject(&font);
    TEXTMETRICA metrics{};
    screen.GetTextMetrics(&metrics);
    // The font must leave the context before the local CFont is destroyed.
    if (old != nullptr)
        screen.SelectObject(old);
    SetRowHeight(metrics.tmHeight + 1);
}

SIZE CReportPageLayout::GetTotalSize() const
{
    LONG width = 0;
    // Negative widths count as 0, as in DrawRows, so the size matches what is drawn.
    for (const std::int32_t w : m_report->columnWidths)
        width += std::max<std::int32_t>(w, 0);
    return SIZE{width, LONG(m_report->rows.size()) * m_rowHeight};
}

int CReportPageLayout::BeginPrinting(int pageHeight, int dpiY)
{
    // At 600 dpi a row height of 13 becomes 108 device pixels, and a page of 6600 holds 61 rows.
    // The minimum of 1 prevents a division by zero on the next line.
    const int rowDevice = std::max(1, MulDiv(m_rowHeight, dpiY, kPointsPerInch));
    m_rowsPerPage = std::max(1, pageHeight / rowDevice);
    return GetPageCount();
}

int CReportPageLayout::GetPageCount() const
{
    const int rows = int(m_report->rows.size());
    // Rounds up: 62 rows at 61 a page make 2 pages, and an empty report still makes 1.
    return std::max(1, (rows + m_rowsPerPage - 1) / m_rowsPerPage);
}

void CReportPageLayout::GetPageRows(int page, int& first, int& last) const
{
    const int rows = int(m_report->rows.size());
    // A page past the end gives an empty range, with first and last both at the row count.
    first = std::clamp(page * m_rowsPerPage, 0, rows);
    last = std::clamp(first + m_rowsPerPage, first, rows);
}

void CReportPageLayout::Draw(CDC& dc, COLORREF text, COLORREF background) const
{
    RECT clip{};
    if (dc.GetClipBox(&clip) != 0)
        dc.FillSolidRect(clip, background);
    dc.SetTextColor(text);
    // At 72 dpi the scale is 1, so a logical unit is one pixel.
    DrawRows(dc, 0, int(m_report->rows.size()), kPointsPerInch, true);
}

void CReportPageLayout::DrawPage(CDC& dc, int page, int dpi) const
{
    int first = 0, last = 0;
    GetPageRows(page, first, last);
    dc.SetTextColor(RGB(0, 0, 0));
    DrawRows(dc, first, last, dpi, false);
}

void CReportPageLayout::DrawRows(CDC& dc, int first, int last, int dpi, bool clipped) const
{
    // Logical units (pixels on the screen, points on paper) to the context's device units.
    const auto scale = [dpi](int v) { return MulDiv(v, dpi, kPointsPerInch); };
    LOGFONTA logFont = GetPreviewFont();
    // The second scaling, from points to device units: -12 becomes -100 at 600 dpi.
    logFont.lfHeight = scale(logFont.lfHeight);
    CFont font;
    font.CreateFontIndirect(logFont);
    CFont* oldFont = dc.SelectObject(&font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    TEXTMETRICA metrics{};
    dc.GetTextMetrics(&metrics);

    // Left edges, with the total width in the last slot; widths 50, 0, 80 give 0, 50, 50, 130.
    std::array<int, kColumns + 1> left{};
    for (int c = 0; c < kColumns; ++c)
        left[std::size_t(c) + 1] = left[std::size_t(c)] + std::max<std::int32_t>(m_report->columnWidths[std::size_t(c)], 0);

    const CQVReportRow* criteria = nullptr;
    // Starts at row 0 even for later pages, because the criteria row governing a page's first rows
    // may stand on an earlier page.
    for (int r = 0; r < last; ++r) {
        const CQVReportRow& row = *m_report->rows[std::size_t(r)];
        if (row.kind == CQVReportRow::kCriteria) {
            criteria = &row;
            continue;
        }
        if (r < first)
            continue;
        // Scales the product, not the row height, so rounding does not add up: at 600 dpi and
        // height 13, row 10 starts at 1083, not 1080. Each row's bottom is also exactly the next
        // one's top.
        const int top = scale((r - first) * m_rowHeight);
        const int bottom = scale((r - first + 1) * m_rowHeight);
        if (clipped && !dc.RectVisible(RECT{0, top, scale(left[kColumns]), bottom}))
            continue;
        for (int c = 0; c < kColumns; ++c) {
            // A hidden column's own text is dropped, though a neighbour's span may still run
            // across it at no width.
            if (m_report->columnWidths[std::size_t(c)] <= 0)
                continue;
            const std::string& text = row.cells[std::size_t(c)];
            const bool result = IsReportResultCell(row, criteria, c);
            if (text.empty())
                continue;
            const ReportCellSpan span = result ? ReportCellSpan{c, c} : SpanOfReportCell(row, criteria, c);
            // A result cell keeps exactly to its column; other texts stand a pixel off the left
            // edge and two off the right.
            const int inLeft = result ? 0 : 1;
            const int inRight = result ? 0 : 2;
            const RECT cell{scale(left[std::size_t(span.first)]) + inLeft, top,
                            scale(left[std::size_t(span.last) + 1]) - inRight, bottom};
            // The insets can use up a narrow column: one 3 pixels wide on the screen has nothing
            // left.
            if (cell.right <= cell.left)
                continue;
            const std::string shown = FitReportText(dc, text, cell.right - cell.left);
            const int width = dc.GetTextExtent(shown.data(), int(shown.size())).cx;
            int x = cell.left;
            switch (row.styles[std::size_t(c)]) {
            case kCentre:
                x = cell.left + (cell.right - cell.left - width) / 2;
                break;
            case kRight:
                x = cell.right - width;
                break;
            default:
                break;
            }
            const int y = top + (bottom - top - metrics.tmHeight) / 2;
            // Restoring the saved state lifts the clip again; otherwise the next cell would be
            // confined to this one.
            const int saved = dc.SaveDC();
            dc.IntersectClipRect(cell);
            dc.TextOut(x, y, shown);
            dc.RestoreDC(saved);
        }
    }
    dc.SetTextAlign(oldAlign);
    dc.SetBkMode(oldMode);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
}
