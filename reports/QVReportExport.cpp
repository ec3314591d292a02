// The copy of a report into a spreadsheet: a new .xlsx workbook in the documents folder,
// opened with the desktop's spreadsheet application. A linked copy remembers its workbook in
// the report's link name (saved with the drawing), and an update of the link writes the values
// again into the same sheet of that workbook.

#include "document/QVReport.h"

#include "document/DocUserInteraction.h"
#include "document/ZandrelDoc.h"
#include "platform/files/NewFileMode.h"
#include "platform/system/DesktopServices.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "reports/ExcelSheet.h"
#include "reports/LinkedWorkbook.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr UINT kFailedToSave = 61698;
constexpr UINT kNoSpreadsheetApplication = 1008;
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
// Room for " (9999).xlsx" within the 255 bytes a file name may have.
constexpr std::size_t kMaxStemBytes = 200;
constexpr int kMaxNumberedNames = 10000;
// The workbook names of a copy's cells: "Zandrel_R<row>_C<column>", counted from 1.
constexpr const char* kCellNamePrefix = "Zandrel_R";

// The report title as a file name: "/" and control characters become "_", cut between UTF-8
// characters to leave room for the number and the extension.
std::string FileStem(const std::string& title)
{
    std::string stem;
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        stem += c == '/' || byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    if (stem.size() > kMaxStemBytes) {
        std::size_t cut = kMaxStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    // A name of dots alone would name the folder or its parent.
    if (stem.find_first_not_of('.') == std::string::npos)
        stem = "Report" + stem;
    return stem;
}

std::string FormatWithText(UINT id, const std::string& argument)
{
    std::string text = LoadString(id);
    if (const std::size_t mark = text.find("%s"); mark != std::string::npos)
        text.replace(mark, 2, argument);
    return text;
}

// Moves the whole file written at temporary to "<stem>.xlsx" in folder, or the first free
// "<stem> (n).xlsx": an existing file is never replaced. The final path, or empty with errno
// set.
std::string PlaceWorkbook(const std::filesystem::path& folder, const std::string& stem,
                          const std::string& temporary)
{
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string name = n == 1 ? stem + ".xlsx" : stem + " (" + std::to_string(n) + ").xlsx";
        const std::string path = (folder / name).string();
        // A hard link is made only where the name is free; then the temporary name goes.
        if (::link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return path;
        }
        if (errno == EEXIST)
            continue;
        // A file system without hard links: take the name if it is free at this moment.
        if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
            if (::access(path.c_str(), F_OK) == 0)
                continue;
            if (std::rename(temporary.c_str(), path.c_str()) == 0)
                return path;
        }
        return {};
    }
    errno = EEXIST;
    return {};
}

// The rows at their report index, so criteria rows leave empty sheet rows. resultsOnly writes
// only the cells of function rows under a criteria row's "Results" columns.
bool WriteRows(const CQVReport& report, CReportSheet& sheet, bool resultsOnly)
{
    const CQVReportRow* criteria = nullptr;
    for (std::size_t r = 0; r < report.rows.size(); ++r) {
        const CQVReportRow& row = *report.rows[r];
        if (row.kind == CQVReportRow::kCriteria) {
            criteria = &row;
            continue;
        }
        for (int c = 0; c < CQVReport::kColumns; ++c) {
            if (resultsOnly && (row.kind != CQVReportRow::kFunction || criteria == nullptr ||
                                criteria->criteria[std::size_t(c)] != CQVReportRow::kResults))
                continue;
            if (!CQVReport::WriteExcelCell(row, sheet, int(r), c))
                return false;
        }
    }
    return true;
}

struct WriteResult {
    std::string path;  // the workbook written, empty on failure
    std::string error; // why it failed
};

WriteResult WriteWorkbook(CQVReport& report, const std::filesystem::path& folder)
{
    std::string temporary = (folder / ".zandrel-report-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return {{}, std::strerror(errno)};
    // The unique name is made owner-only; the workbook it becomes is an ordinary new file.
    if (::fchmod(fd, NewFileMode()) != 0) {
        const std::string error = std::strerror(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return {{}, error};
    }
    ::close(fd);

    const std::string title = ToUtf8(report.title);
    {
        CExcelSheet sheet(temporary, title);
        WriteRows(report, sheet, false);
        if (!sheet.Close()) {
            ::unlink(temporary.c_str());
            return {{}, sheet.Error()};
        }
    }
    std::string path = PlaceWorkbook(folder, FileStem(title), temporary);
    if (path.empty()) {
        const std::string error = std::strerror(errno);
        ::unlink(temporary.c_str());
        return {{}, error};
    }
    return {path, {}};
}

// The workbook a linked report was copied into, from its link name: a full path to an .xlsx
// file that this program wrote. Empty for a link without one (made before links were kept, or
// holding another program's name for it).
std::string LinkedWorkbookPath(const CQVReport& report)
{
    const std::string path = ToUtf8(report.linkName);
    const std::string extension = ".xlsx";
    // The file is opened by a C string: a name holding a NUL would name another file than the
    // one checked here.
    if (report.linkMode == 0 || path.empty() || path.front() != '/' || path.size() <= extension.size() ||
        path.find('\0') != std::string::npos ||
        path.compare(path.size() - extension.size(), extension.size(), extension) != 0)
        return {};
    return path;
}

void OpenWorkbook(CZandrelDoc& document, CDesktopServices& desktop, const std::string& path)
{
    if (!desktop.OpenWithDefaultApplication(path, kWorkbookType))
        document.UserInteraction().ShowMessage(kNoSpreadsheetApplication,
                                               FormatWithText(kNoSpreadsheetApplication, path));
}

} // namespace

bool CQVReport::WriteExcelCell(const CQVReportRow& row, CReportSheet& sheet, int rowIndex, int column)
{
    const std::string name =
        kCellNamePrefix + std::to_string(rowIndex + 1) + "_C" + std::to_string(column + 1);
    return sheet.WriteNamedText(name, rowIndex, column, ToUtf8(row.cells[std::size_t(column)]));
}

bool CQVReport::ExportToExcel(CZandrelDoc& document, int mode)
{
    CDesktopServices* desktop = GetDesktopServices();
    // An update of a link writes into the workbook the copy made, results only where only
    // they are linked. A workbook that is gone or cannot be written keeps its link.
    if (const std::string linked = LinkedWorkbookPath(*this); mode < 0 && !linked.empty() && desktop != nullptr) {
        CLinkedWorkbook workbook(linked, CExcelSheet::SheetNameFor(ToUtf8(title)), kCellNamePrefix);
        WriteRows(*this, workbook, linkMode == 1);
        if (!workbook.Close()) {
            document.UserInteraction().ShowMessage(
                kFailedToSave, LoadString(kFailedToSave) + "\n" + linked + "\n" + workbook.Error());
            return false;
        }
        OpenWorkbook(document, *desktop, linked);
        return true;
    }

    std::filesystem::path folder;
    if (desktop != nullptr) {
        std::error_code ignored;
        folder = std::filesystem::absolute(desktop->DocumentsFolder(), ignored);
    }

    const WriteResult written =
        folder.empty() ? WriteResult{{}, "No documents folder is known."} : WriteWorkbook(*this, folder);
    if (written.path.empty()) {
        if (linkMode != 0 || !linkName.empty())
            document.SetModifiedFlag(true);
        linkMode = 0;
        linkName.clear();
        std::string text = LoadString(kFailedToSave) + "\n" + ToUtf8(title) + ".xlsx";
        if (!written.error.empty())
            text += "\n" + written.error;
        document.UserInteraction().ShowMessage(kFailedToSave, text);
        return false;
    }

    // The link is saved with the drawing: its mode, and the workbook as its name. A path the
    // drawing's code page cannot hold is not kept, and a later update copies anew.
    const int newMode = mode >= 0 ? mode : linkMode;
    std::string newName = newMode != 0 ? FromUtf8(written.path) : std::string();
    if (ToUtf8(newName) != written.path)
        newName.clear();
    if (newMode != linkMode || newName != linkName) {
        linkMode = newMode;
        linkName = newName;
        document.SetModifiedFlag(true);
    }
    OpenWorkbook(document, *desktop, written.path);
    return true;
}
