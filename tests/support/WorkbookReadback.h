#pragma once

// A report's copy into a spreadsheet as an outside reader (openpyxl) sees it, and a documents
// folder that records what the program opens instead of opening it.

#include "platform/DesktopServices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace workbookreadback {

// The documents folder is a scratch folder; opened files are recorded.
struct RecordingDesktop : CDesktopServices {
    std::string DocumentsFolder() override { return folder; }
    bool OpenWithDefaultApplication(const std::string& path, const std::string& mimeType) override
    {
        opened.push_back(path);
        types.push_back(mimeType);
        return hasApplication;
    }
    std::string folder;
    bool hasApplication = true;
    std::vector<std::string> opened;
    std::vector<std::string> types;
};

// A workbook as openpyxl reads it: the sheet titles, the first sheet's stored cells and the
// workbook's names with the sheet each resolves to.
struct Workbook {
    struct Cell {
        std::string format;
        std::string type; // "s" text, "n" number or blank, "f" formula
        std::string value;
    };
    std::vector<std::string> sheets;
    std::map<std::string, Cell> cells;        // by "A1"
    std::map<std::string, std::string> names; // name to "Sheet!$A$1"
    std::string failure;
};

inline const char* const kReader = R"(import sys
from openpyxl import load_workbook
wb = load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("SHEET\t" + ws.title)
ws = wb.worksheets[0]
for (row, col), cell in sorted(ws._cells.items()):
    value = "" if cell.value is None else str(cell.value)
    print("CELL\t%s\t%s\t%s\t%s" % (cell.coordinate, cell.number_format, cell.data_type, value.encode("unicode_escape").decode()))
for dn in wb.defined_names.definedName:
    for title, ref in dn.destinations:
        sheet = wb[title.replace("''", "'")]
        print("NAME\t%s\t%s!%s" % (dn.name, sheet.title, ref))
)";

// The Debian package's interpreter first: a python3 earlier on the path may lack openpyxl.
inline const std::string& Python()
{
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import openpyxl' >/dev/null 2>&1").c_str()) == 0)
                return std::string(candidate);
        return std::string("python3");
    }();
    return python;
}

inline Workbook ReadWorkbook(const std::filesystem::path& path)
{
    Workbook book;
    // Read under a plain name: the tested names hold quotes and blanks.
    const std::filesystem::path script = path.parent_path() / "read-workbook.py";
    const std::filesystem::path copy = path.parent_path() / "read-workbook.xlsx";
    std::ofstream(script) << kReader;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string command = Python() + " '" + script.string() + "' '" + copy.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, pipe))
            out += buf;
        if (pclose(pipe) != 0)
            book.failure = out.empty() ? "python3 failed: run scripts/deps (python3-openpyxl)" : out;
    }
    std::filesystem::remove(script);
    std::filesystem::remove(copy);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '\t');)
            f.push_back(field);
        if (f.size() >= 2 && f[0] == "SHEET")
            book.sheets.push_back(f[1]);
        else if (f.size() >= 4 && f[0] == "CELL")
            book.cells[f[1]] = {f[2], f[3], f.size() > 4 ? f[4] : ""};
        else if (f.size() == 3 && f[0] == "NAME")
            book.names[f[1]] = f[2];
    }
    return book;
}

} // namespace workbookreadback
