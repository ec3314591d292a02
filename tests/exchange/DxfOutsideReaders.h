#pragma once

// Runs two DXF readers that are not ours on a written file: ezdxf (its audit, and what it
// reads) and LibreCAD (drawing the file into a PDF, under a timeout, since it hangs on some
// files). scripts/deps installs both; a missing reader is a failure, not a skip.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dxftest {

// The text quoted for the shell.
std::string ShellQuoted(const std::string& text);

// A shell command's exit status (-1 when it did not exit normally) and its output, the error
// output included, without its last line ends.
struct ShellRun {
    int status = -1;
    std::string out;
};
ShellRun RunShell(const std::string& command);

struct EzdxfLine {
    std::string layer;
    double x1, y1, x2, y2;
};

struct EzdxfReport {
    std::string failure; // empty when ezdxf ran and read the file
    std::string codepage;
    int errors = -1;
    std::vector<std::string> errorMessages;
    int fixes = -1;
    std::vector<std::string> layers;       // the LAYER table, UTF-8
    std::vector<std::string> entityLayers; // each entity's layer, UTF-8
    std::vector<std::string> texts;        // each TEXT's value, UTF-8
    std::vector<EzdxfLine> lines;
    std::map<std::string, int> counts; // entities by type; VERTEX counted inside POLYLINEs
};

// ezdxf's audit (the recovering reader, as its command line audits) and plain read of a file.
EzdxfReport ReadWithEzdxf(const std::filesystem::path& dxf);

struct PdfReport {
    std::string failure; // empty when LibreCAD wrote the PDF within the time
    int painted = -1;    // painting operators in the PDF's content streams
};

// What tests/data/dxf/ezdxf_dump.py prints in a mode ("entities", "extents", "glyphs", "texts"): one record of
// tab-separated fields a model-space entity, texts already decoded. On failure, why in *failure.
std::vector<std::vector<std::string>> DumpWithEzdxf(const std::string& mode, const std::filesystem::path& dxf,
                                                    std::string* failure);

// LibreCAD's dxf2pdf on the file, with a home of its own, ended after 30 seconds.
PdfReport DrawWithLibreCad(const std::filesystem::path& dxf);
// The same, fitted to its page, the PDF and LibreCAD's home left in folder: the PDF's path, or
// an empty path with the reason in *failure.
std::filesystem::path PdfWithLibreCad(const std::filesystem::path& dxf, const std::filesystem::path& folder,
                                      std::string* failure);
// The helper script under tests/data run in a mode with arguments: its exit status and output.
ShellRun RunDataScript(const std::string& scriptPath, const std::vector<std::string>& args);

struct DwgKindsReport {
    bool installed = false; // node and libredwg-web (scripts/deps puts it into the build tree)
    ShellRun run;           // tests/data/dwg/libredwg_read.mjs on the file
    // Model-space entities by kind; 2D and 3D polylines as "POLYLINE", and with them the
    // polyface and polygon meshes of the whole file (its converter lists none of them).
    std::map<std::string, int> kinds;
};

// libredwg-web's reading of a DWG file; nothing is run when it is not installed.
DwgKindsReport CountKindsWithLibreDwg(const std::filesystem::path& dwg);

} // namespace dxftest
