#pragma once

// A report of the drawing: a six-column table of rows with a title, column widths, a font, a
// spreadsheet link and an id that survives undo restores. The document owns its reports.

#include "document/QVReportRow.h"
#include "platform/WinTypes.h"
#include "platform/files/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQVShape;
class MeasureScale;

class CReportSheet;
class CZandrelDoc;

class CQVReport : public CObject {
    ZANDREL_SERIAL(CQVReport, CObject, 2 | VERSIONABLE_SCHEMA)

public:
    static constexpr int kColumns = CQVReportRow::kColumns;

    // Six empty text rows: what new reports and the archive reader start from (the rows read
    // take their place).
    CQVReport() : CQVReport(true) {}
    // The readers of other formats start without rows and fill the fields themselves.
    explicit CQVReport(bool defaultRows);
    ~CQVReport() override = default;
    CQVReport(const CQVReport&) = delete;
    CQVReport& operator=(const CQVReport&) = delete;

    // Link name, link mode, link flag, title, six widths, the 60 font bytes, the id (read only
    // from records of schema 2 on), then the rows as an object array.
    void Serialize(CArchive& ar) override;

    // Forgets the spreadsheet link.
    void BreakLink();
    // Has a spreadsheet link for Update Link and Break Link to act on: a linked copy's mode,
    // or anything Break Link would forget.
    bool IsLinked() const { return linkMode != 0 || linkFlag != 0 || !linkName.empty(); }

    // Computes every function row below a criteria row from the document's shapes and writes
    // the value into the row's cells under the criteria row's "Results" columns. For a copy
    // into a spreadsheet (forClone) values carry no unit name, and fractional units may be
    // changed to decimal ones by the user's answer; false when the user cancelled that
    // question, and then no row is changed. Defined in reports/, which asks the questions.
    bool Evaluate(CZandrelDoc& document, bool forClone);
    // What a function row measures on one shape (area, height, length, perimeter, width,
    // extent width or height) in drawing units at the scale; 0 for the other functions.
    // Defined in reports/.
    static double MeasureShape(const CQVShape& shape, int functionCode, const MeasureScale& scale);

    // Copies the report into a new spreadsheet workbook in the user's documents folder and
    // opens it: all six cells of every row but the criteria rows, at the row's index, as text.
    // mode 0, 1 or 2 becomes the link mode, and a linked copy's workbook becomes the link
    // name. -1 updates the link: the values are written again into the same sheet of the linked
    // workbook (only the results where only they are linked), the rest of the workbook kept; a
    // link without a workbook copies anew. A failed copy is shown to the user, leaves no file
    // and ends the link; a failed update is shown and keeps it. False when the workbook was
    // not written. Defined in reports/.
    bool ExportToExcel(CZandrelDoc& document, int mode);
    // Cell column of report row rowIndex into the sheet, named "Zandrel_R<row>_C<column>"
    // (counted from 1). False when the workbook refused it.
    static bool WriteExcelCell(const CQVReportRow& row, CReportSheet& sheet, int rowIndex, int column);

    // The next id: the millisecond tick count plus a counter of the reports made in this run,
    // so two reports made within one millisecond still differ.
    static std::int32_t NewId();

    std::string title; // in the edition's code page
    std::array<std::int32_t, kColumns> columnWidths{80, 80, 80, 80, 80, 80};
    LOGFONTA font{};
    std::vector<std::unique_ptr<CQVReportRow>> rows;
    std::string linkName;
    std::int32_t linkMode = 0; // 0 copy only, 1 results linked, 2 all linked
    std::int32_t linkFlag = 0;
    std::int32_t id = 0;
};
