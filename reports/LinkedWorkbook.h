#pragma once

// A workbook a report was copied into, opened again so that an update of the link writes the
// report's values into the same sheet of the same file. Only the written cells change (and the
// names and styles they need); every other sheet, cell, name and part of the workbook stays as
// it was, whoever edited it since. The file is read whole and written back whole: a failure at
// any step leaves it as it was.

#include "reports/ReportSheet.h"

#include <memory>
#include <string>

class CLinkedWorkbook : public CReportSheet {
public:
    // Reads the workbook at path (UTF-8) and takes its sheet named sheetName (compared without
    // case, as a spreadsheet does), or adds a sheet of that name. The path comes from a drawing,
    // which may come from anywhere: only a workbook holding a workbook-wide name that starts
    // with copyMark (the names of a report copy's cells) is taken. Failed and Error say when
    // the file is gone, not such a copy, or no workbook that can be written to.
    CLinkedWorkbook(const std::string& path, const std::string& sheetName, const std::string& copyMark);
    ~CLinkedWorkbook() override;
    CLinkedWorkbook(const CLinkedWorkbook&) = delete;
    CLinkedWorkbook& operator=(const CLinkedWorkbook&) = delete;

    bool WriteNamedText(const std::string& name, int row, int column, const std::string& text) override;
    // Writes the workbook back in place, keeping the file's permissions. False when it or an
    // earlier step failed; the file is then unchanged.
    bool Close();

    bool Failed() const;
    const std::string& Error() const;

    // Parts of a workbook larger than this (unpacked) are not read.
    static constexpr long long kMaxPartBytes = 64LL << 20;

private:
    struct Package;
    std::unique_ptr<Package> m_package;
};
