/*
 * Builds a workbook in memory through libxlsxwriter and puts it on disk in Close. The first
 * failure, in the constructor or in a later write, is kept in m_error; from then on the write
 * methods do nothing, so a caller may write all its cells and look only at what Close returns.
 * Close ends the use of the object, since the library frees the workbook, its sheet and its format
 * there.
 */
#include "reports/ExcelSheet.h"

#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr std::size_t kMaxSheetNameCharacters = 31;

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string CExcelSheet::SheetNameFor(const std::string& title)
{
    std::string name;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char c = title[i];
        // Only a byte that starts a character counts, so the 32nd start byte ends the loop before
        // any of that character is copied: 31 two-byte letters give a name of 62 bytes.
        if (!IsContinuationByte(c) && ++characters > kMaxSheetNameCharacters)
            break;
        // Control characters too: a sheet name in the file keeps no tab or line break.
        const bool refused = c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' ||
                             c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        name += refused ? '_' : c;
    }
    if (name.empty())
        return "Sheet1";
    if (name.front() == '\'')
        name.front() = '_';
    if (name.back() == '\'')
        name.back() = '_';
    return name;
}

CExcelSheet::CExcelSheet(const std::string& path, const std::string& title) : m_sheetName(SheetNameFor(title))
{
    m_workbook = workbook_new(path.c_str());
    if (m_workbook == nullptr) {
        m_error = lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    m_sheet = workbook_add_worksheet(m_workbook, m_sheetName.c_str());
    if (m_sheet == nullptr) {
        // A name the library still refuses (one it reserves, say) gives way to the default.
        m_sheetName = "Sheet1";
        m_sheet = workbook_add_worksheet(m_workbook, m_sheetName.c_str());
    }
    m_text = workbook_add_format(m_workbook);
    if (m_sheet == nullptr || m_text == nullptr) {
        m_error = lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    format_set_num_format(m_text, "@");
}

CExcelSheet::~CExcelSheet()
{
    if (m_workbook != nullptr)
        workbook_close(m_workbook);
}

bool CExcelSheet::Check(int error)
{
    // Only the first error is kept, as later ones may just follow from it.
    if (error != LXW_NO_ERROR && m_error.empty())
        m_error = lxw_strerror(lxw_error(error));
    return error == LXW_NO_ERROR;
}

bool CExcelSheet::WriteText(int row, int column, const std::string& text)
{
    if (Failed())
        return false;
    return Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), m_text));
}

bool CExcelSheet::DefineName(const std::string& name, int row, int column)
{
    if (Failed())
        return false;
    // The reference uses m_sheetName, the name the sheet really got, not the title.
    const std::string formula = "=" + SheetCellReference(m_sheetName, row, column);
    return Check(workbook_define_name(m_workbook, name.c_str(), formula.c_str()));
}

bool CExcelSheet::WriteNamedText(const std::string& name, int row, int column, const std::string& text)
{
    return DefineName(name, row, column) && WriteText(row, column, text);
}

bool CExcelSheet::Close()
{
    if (m_workbook == nullptr)
        return false;
    const lxw_error error = workbook_close(m_workbook);
    // workbook_close frees the workbook even when it fails, so the pointer is cleared to keep the
    // destructor from closing it twice.
    m_workbook = nullptr;
    Check(error);
    return !Failed();
}
