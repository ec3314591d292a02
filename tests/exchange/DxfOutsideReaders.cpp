/*
 * Builds shell commands for outside programs, runs them, and turns what they print into plain
 * records the tests can compare. Every command goes through Run, which hands back an exit status
 * and the merged output. The script readers then split that output into tab-separated fields and
 * undo the hex in which texts travel. Failures come back as a reason or a status beside the
 * result, not as a skipped test. The Python helpers share one interpreter lookup, made once per
 * process.
 */
#include "DxfOutsideReaders.h"

#include "support/TestSupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace dxftest {

std::string ShellQuoted(const std::string& text)
{
    // Within single quotes the shell takes every character literally except the quote itself, so a
    // quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    // Empty text still yields '', which keeps its place as an argument.
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

namespace {

// Runs a shell command; its exit status, its output in *out.
int Run(const std::string& command, std::string* out)
{
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    // Read to the end before pclose: closing the pipe early would cut off a program that is still
    // writing.
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out->append(chunk.data(), got);
    const int status = pclose(pipe);
    // A status of -1 stands for a shell that could not be started or was ended by a signal, so it
    // never collides with an exit code, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first interpreter that can import ezdxf: one first on PATH may lack it, Debian's own
// python3 has it once scripts/deps ran.
std::string PythonWithEzdxf()
{
    // Held in a static, so the probing runs once; an empty result is kept too, and ezdxf installed
    // during the run goes unnoticed.
    static const std::string found = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            std::string ignored;
            if (Run(std::string(candidate) + " -c 'import ezdxf'", &ignored) == 0)
                return std::string(candidate);
        }
        return std::string();
    }();
    return found;
}

// Each pair of hex digits gives one byte: "4142" becomes "AB". A single digit left over at the end
// is ignored, and std::stoi throws on a pair that does not start with a hex digit.
std::string Unhex(const std::string& hex)
{
    std::string text;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        text.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    // An empty field between two tabs is kept, but nothing is added after a final tab: "a\t\tb"
    // gives three fields, "a\t" only one.
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

using Records = std::vector<std::vector<std::string>>;

// The records a helper script under tests/data prints for the file in that mode; on failure,
// why in *failure.
Records RunScriptAt(const std::string& scriptPath, const std::string& mode, const std::filesystem::path& file,
                    std::string* failure)
{
    const std::string python = PythonWithEzdxf();
    if (python.empty()) {
        *failure = "no python3 imports ezdxf: run scripts/deps (python3-ezdxf)";
        return {};
    }
    const std::string script = testsupport::DataPath(scriptPath).string();
    std::string out;
    if (Run(python + " " + ShellQuoted(script) + " " + mode + " " + ShellQuoted(file.string()), &out) != 0) {
        *failure = mode + " failed: " + out;
        return {};
    }
    Records records;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields = Fields(line);
        // Lines without a second field are dropped, so callers may read f[0] and f[1] unchecked.
        if (fields.size() >= 2)
            records.push_back(std::move(fields));
    }
    return records;
}

Records RunScript(const std::string& mode, const std::filesystem::path& file, std::string* failure)
{
    return RunScriptAt("exchange/dxf_outside_readers.py", mode, file, failure);
}

} // namespace

ShellRun RunShell(const std::string& command)
{
    ShellRun run;
    run.status = Run(command, &run.out);
    // Only line feeds at the very end go; those between lines stay for callers that split the
    // output.
    while (!run.out.empty() && run.out.back() == '\n')
        run.out.pop_back();
    return run;
}

std::vector<std::vector<std::string>> DumpWithEzdxf(const std::string& mode, const std::filesystem::path& dxf,
                                                    std::string* failure)
{
    Records records = RunScriptAt("dxf/ezdxf_dump.py", mode, dxf, failure);
    for (auto& record : records)
        for (std::size_t i = 0; i < record.size(); ++i)
            if ((mode == "entities" && (i == 1 || i == 3)) || ((mode == "glyphs" || mode == "texts") && i == 0))
                record[i] = Unhex(record[i]);
    return records;
}

EzdxfReport ReadWithEzdxf(const std::filesystem::path& dxf)
{
    EzdxfReport report;
    // On failure there are no records, so errors and fixes keep their -1, which tells "not read"
    // from "none found". Kinds not listed below are ignored.
    for (const std::vector<std::string>& f : RunScript("ezdxf", dxf, &report.failure)) {
        const std::string& kind = f[0];
        if (kind == "codepage")
            report.codepage = Unhex(f[1]);
        else if (kind == "errors")
            report.errors = std::stoi(f[1]);
        else if (kind == "error")
            report.errorMessages.push_back(Unhex(f[1]));
        else if (kind == "fixes")
            report.fixes = std::stoi(f[1]);
        else if (kind == "layer")
            report.layers.push_back(Unhex(f[1]));
        else if (kind == "entity-layer")
            report.entityLayers.push_back(Unhex(f[1]));
        else if (kind == "text")
            report.texts.push_back(Unhex(f[1]));
        else if (kind == "line" && f.size() == 6)
            report.lines.push_back(
                {Unhex(f[1]), std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5])});
        else if (kind == "count" && f.size() == 3)
            report.counts[f[1]] = std::stoi(f[2]);
    }
    return report;
}

ShellRun RunDataScript(const std::string& scriptPath, const std::vector<std::string>& args)
{
    const std::string python = PythonWithEzdxf();
    // The same shape as a script's own failure: a status other than 0, with the reason as output.
    if (python.empty())
        return {-1, "no python3 imports ezdxf: run scripts/deps (python3-ezdxf)"};
    std::string command = python + " " + ShellQuoted(testsupport::DataPath(scriptPath).string());
    for (const std::string& a : args)
        command += " " + ShellQuoted(a);
    return RunShell(command);
}

std::filesystem::path PdfWithLibreCad(const std::filesystem::path& dxf, const std::filesystem::path& folder,
                                      std::string* failure)
{
    const std::filesystem::path runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    // XDG_RUNTIME_DIR is meant to be open to its owner alone, and Qt complains about wider
    // permissions.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // It names the PDF after the drawing, in the target folder; fitted to the page, so that
    // whatever it draws lands on it.
    const std::filesystem::path pdf = folder / (dxf.stem().string() + ".pdf");
    std::string out;
    // A home of its own: no settings of the machine's user change what it draws.
    const std::string command = "cd " + ShellQuoted(folder.string()) + " && HOME=" + ShellQuoted(folder.string()) +
                                " XDG_RUNTIME_DIR=" + ShellQuoted(runtime.string()) +
                                " QT_QPA_PLATFORM=offscreen timeout -k 5 30 librecad dxf2pdf -a -t " +
                                ShellQuoted(folder.string()) + " " + ShellQuoted(dxf.string());
    // The command changes into folder first, so relative paths would be looked up from there: pass
    // absolute ones. When the 30 seconds run out, timeout sends a terminate signal and reports
    // 124; a program still alive 5 seconds later is killed.
    const int status = Run(command, &out);
    // The file is checked as well as the status, so an exit of 0 that left no PDF counts as a
    // failure.
    if (status != 0 || !std::filesystem::exists(pdf)) {
        *failure = "librecad dxf2pdf ended with " + std::to_string(status) +
                   (status == 127 ? " (not installed: run scripts/deps)" : "") + ": " + out;
        return {};
    }
    return pdf;
}

PdfReport DrawWithLibreCad(const std::filesystem::path& dxf)
{
    PdfReport report;
    testsupport::TempDir home;
    const std::filesystem::path pdf = PdfWithLibreCad(dxf, home.Path(), &report.failure);
    // Returns with the reason already in report.failure and painted still -1.
    if (pdf.empty())
        return report;
    for (const std::vector<std::string>& f : RunScript("pdf", pdf, &report.failure))
        if (f.size() == 2 && f[0] == "painted")
            report.painted = std::stoi(f[1]);
    return report;
}

DwgKindsReport CountKindsWithLibreDwg(const std::filesystem::path& dwg)
{
    DwgKindsReport report;
    const std::filesystem::path modules = ZANDREL_OUTSIDE_NODE_MODULES;
    report.installed = RunShell("node --version").status == 0 &&
                       std::filesystem::exists(modules / "@mlightcad/libredwg-web");
    // Here run.status stays -1 and kinds stays empty, so check installed before reading either.
    if (!report.installed)
        return report;
    const std::string script = testsupport::DataPath("dwg/libredwg_read.mjs").string();
    report.run = RunShell("node " + ShellQuoted(script) + " " + ShellQuoted(modules.string()) + " " +
                          ShellQuoted(dwg.string()));
    std::istringstream lines(report.run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, kind;
        int count = 0;
        // Lines that are not two words and a number, such as messages mixed into the output, are
        // passed over.
        if (!(words >> word >> kind >> count))
            continue;
        // Counts add up under one key: "kind POLYLINE2D 2", "kind POLYLINE3D 1" and an "object"
        // line with 4 give POLYLINE 7.
        if (word == "kind")
            report.kinds[kind == "POLYLINE2D" || kind == "POLYLINE3D" ? "POLYLINE" : kind] += count;
        else if (word == "object") // the meshes, which its converter does not list
            report.kinds["POLYLINE"] += count;
    }
    return report;
}

} // namespace dxftest
