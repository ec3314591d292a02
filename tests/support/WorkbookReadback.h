#pragma once

// A report's copy into a spreadsheet as an outside reader (openpyxl) sees it, and a documents
// folder that records what the program opens instead of opening it.

#include "platform/system/DesktopServices.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// A workbook as openpyxl reads it: the sheet titles, one sheet's stored cells (the first, or the
// one asked for) and the workbook's names with the sheet each resolves to.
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
ws = wb[sys.argv[2]] if len(sys.argv) > 2 else wb.worksheets[0]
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

// Runs an openpyxl script with the arguments given (each quoted); its output, or nullopt when it
// failed (the output then in failure).
inline std::optional<std::string> RunPython(const std::string& script, const std::vector<std::string>& arguments,
                                            const std::filesystem::path& folder, std::string* failure = nullptr)
{
    const std::filesystem::path file = folder / "workbook-script.py";
    std::ofstream(file) << script;
    std::string command = Python() + " '" + file.string() + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " 2>&1";
    std::string out;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, pipe))
            out += buf;
        status = pclose(pipe);
    }
    std::filesystem::remove(file);
    if (status != 0) {
        if (failure != nullptr)
            *failure = out.empty() ? "python3 failed: run scripts/deps (python3-openpyxl)" : out;
        return std::nullopt;
    }
    return out;
}

// Edits the workbook at path with openpyxl: body runs with the workbook as wb, which is saved
// back. Empty, or what went wrong.
inline std::string EditWorkbook(const std::filesystem::path& path, const std::string& body)
{
    const std::string script = "import sys\nfrom openpyxl import load_workbook\nwb = load_workbook(sys.argv[1])\n" +
                               body + "\nwb.save(sys.argv[1])\n";
    std::string failure;
    RunPython(script, {path.string()}, path.parent_path(), &failure);
    return failure;
}

inline Workbook ReadWorkbook(const std::filesystem::path& path, const std::string& sheet = {})
{
    Workbook book;
    // Read under a plain name: the tested names hold quotes and blanks.
    const std::filesystem::path copy = path.parent_path() / "read-workbook.xlsx";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> arguments = {copy.string()};
    if (!sheet.empty())
        arguments.push_back(sheet);
    const std::string out = RunPython(kReader, arguments, path.parent_path(), &book.failure).value_or("");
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
