#pragma once

// A report as it prints: one line per row (criteria rows stay blank but take their line), the
// six columns side by side from x 0, without grid, labels or headers. The same layout draws the
// preview on the screen, in pixels, and the printed pages, in points.
//
// Printing puts as many whole rows on a page as fit, and at least one: a row taller than the
// page is printed alone on its page, cut at the page's bottom, so the page count stays finite.

#include "platform/WinTypes.h"

#include <string>

class CDC;
class CQVReport;
class CQVReportRow;

// The columns a cell's text covers: its own, widened over empty neighbours by its justification
// (right or centre to the left, left or centre to the right). A result cell never lends its
// space, and a result cell of a function row keeps to its own column.
struct ReportCellSpan {
    int first = 0;
    int last = 0;
};

// Whether column `column` of the row is a result cell: the row is a function row and the
// nearest criteria row above (criteria, may be null) marks the column "Results".
bool IsReportResultCell(const CQVReportRow& row, const CQVReportRow* criteria, int column);
ReportCellSpan SpanOfReportCell(const CQVReportRow& row, const CQVReportRow* criteria, int column);

// The text (code-page bytes) cut at a whole character and ended with "..." so that it fits
// `width` in the context's font; the text itself when it fits, "..." alone (or nothing) when
// nothing more does.
std::string FitReportText(const CDC& dc, const std::string& text, int width);

class CReportPageLayout {
public:
    explicit CReportPageLayout(const CQVReport& report) : m_report(&report) {}

    void SetReport(const CQVReport& report) { m_report = &report; }
    const CQVReport& GetReport() const { return *m_report; }

    // The report's font with its height scaled by 72/96.
    LOGFONTA GetPreviewFont() const;
    // The row height: the preview font's text height + 1 as the context measures it.
    void RecalcLayout(CDC& screen);
    void SetRowHeight(int rowHeight) { m_rowHeight = rowHeight < 1 ? 1 : rowHeight; }
    int GetRowHeight() const { return m_rowHeight; }
    // The sum of the six widths by the rows times the row height.
    SIZE GetTotalSize() const;

    // The pages for a printable page of pageHeight device pixels at dpiY dots per inch, the
    // row height counting as points; the number of pages (at least 1).
    int BeginPrinting(int pageHeight, int dpiY);
    int GetRowsPerPage() const { return m_rowsPerPage; }
    int GetPageCount() const;
    // The rows of page `page` (from 0): [first, last).
    void GetPageRows(int page, int& first, int& last) const;

    // The whole report on the screen, in pixels from (0, 0) (the context's viewport origin
    // scrolls it); rows outside the clip are skipped.
    void Draw(CDC& dc, COLORREF text, COLORREF background) const;
    // Page `page` (from 0) on a printer context at dpi, in black on white.
    void DrawPage(CDC& dc, int page, int dpi) const;

private:
    void DrawRows(CDC& dc, int first, int last, int dpi, bool clipped) const;

    const CQVReport* m_report;
    int m_rowHeight = 1;
    int m_rowsPerPage = 1;
};
