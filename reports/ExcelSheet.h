#pragma once

// A new .xlsx workbook of one sheet holding text cells, written by libxlsxwriter. Every cell
// gets the text number format "@", so a spreadsheet shows values as they were written and
// never reads one as a formula; cells can be given workbook names.

#include "reports/ReportSheet.h"

#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class CExcelSheet : public CReportSheet {
public:
    // A workbook to be written to path (UTF-8), its sheet named after title (UTF-8, see
    // SheetNameFor). Nothing is written before Close.
    CExcelSheet(const std::string& path, const std::string& title);
    // Frees a workbook that was not closed (its file may be partly written).
    ~CExcelSheet() override;
    CExcelSheet(const CExcelSheet&) = delete;
    CExcelSheet& operator=(const CExcelSheet&) = delete;

    // Text (UTF-8) at row, column (from 0) as a text cell; an empty text a formatted blank.
    bool WriteText(int row, int column, const std::string& text);
    // Names the cell at row, column for the whole workbook.
    bool DefineName(const std::string& name, int row, int column);
    // A new workbook has no names yet: the cell at row, column is named and written.
    bool WriteNamedText(const std::string& name, int row, int column, const std::string& text) override;
    // Writes the file. False when it or any earlier step failed; Error says why.
    bool Close();

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& SheetName() const { return m_sheetName; }

    // A sheet name a spreadsheet accepts: [ ] : * ? / \ and control characters become "_", at most 31
    // characters (cut between UTF-8 characters), no apostrophe at either end, "Sheet1" for an empty one.
    static std::string SheetNameFor(const std::string& title);

private:
    bool Check(int error);

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_text = nullptr;
    std::string m_sheetName;
    std::string m_error;
};
