/*
 * Checks what RegisterFileTypes leaves on disk and which tools it asks for, using throwaway data
 * and config folders so the user's own desktop settings play no part. The files written are read
 * back as text, and KeyValue picks single keys out of them. ExecArguments undoes the Exec quoting,
 * so the tests compare the argument lists a desktop would launch rather than the escaped text. The
 * cache tools reach the tests only as argument lists handed to a callback, while the validators
 * really run through the shell.
 */
#include "app/FileTypeRegistration.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using testsupport::RunCommand;
using testsupport::TempDir;

// A file that can't be opened gives an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The value of a key in a key file, as the file holds it.
std::string KeyValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    // The key must start the line, and the first match from the top wins, whatever group it is in.
    // For a key that occurs in several groups, callers cut the text down to one group first.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    // A missing key and a key with an empty value give the same result.
    return {};
}

// A desktop's reading of an Exec value: first the string escapes, then the arguments with
// their quotes and backslashes.
std::vector<std::string> ExecArguments(const std::string& value)
{
    // The order of the two passes matters: \\$ in the file becomes \$ here, and the quote pass
    // below then turns that into a plain $.
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            text += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            text += value[i];
        }
    }
    std::vector<std::string> args;
    std::string current;
    // any records that an argument has begun, even one with no characters yet: "" yields an empty
    // argument, while a run of spaces yields none.
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            inQuotes = any = true;
        } else if (c == ' ') {
            if (any)
                args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        args.push_back(current);
    // The search resumes after the percent sign that was kept, so %%%% becomes %% and not a single
    // one. A field code such as %F has one sign and stays.
    for (std::string& a : args) // "%%" is a literal percent sign
        for (std::size_t at = a.find("%%"); at != std::string::npos; at = a.find("%%", at + 1))
            a.erase(at, 1);
    return args;
}

TEST(FileTypeRegistration, WritesAValidEntryAndMimeTypesOnceAndRunsTheCacheTools)
{
    ASSERT_FALSE(RunCommand("command -v desktop-file-validate").empty()) << "desktop-file-utils is missing";
    TempDir dir;
    const DesktopFolders folders{dir / "data", dir / "config"};
    // A space, a dollar sign, a percent sign, quotes and a backslash in one path: each must
    // survive the escaping and come back unchanged from ExecArguments.
    const std::string program = (dir / "my $HOME programs/100% \"z\"\\zandrel").string();
    std::vector<std::vector<std::string>> ran;
    auto runner = [&](const std::vector<std::string>& argv) { ran.push_back(argv); };

    const auto written = RegisterFileTypes(folders, program, runner);
    EXPECT_EQ(written.size(), 6u); // three icons, the MIME package, the entry, the list
    const auto entry = folders.dataHome / "applications" / (std::string(kDesktopId) + ".desktop");
    // Error output is merged in and the echo runs only on success, so the result equals "valid"
    // only if the validator passes without printing even a warning.
    EXPECT_EQ(RunCommand("desktop-file-validate '" + entry.string() + "' 2>&1 && echo valid"), "valid");

    const std::string text = ReadText(entry);
    EXPECT_EQ(ExecArguments(KeyValue(text, "Exec")), (std::vector<std::string>{program, "%F"}));
    // The Print action prints one file from the desktop.
    const std::string print = text.substr(text.find("[Desktop Action Print]"));
    EXPECT_EQ(KeyValue(text, "Actions"), "Print;");
    EXPECT_EQ(ExecArguments(KeyValue(print, "Exec")), (std::vector<std::string>{program, "-p", "%f"}));
    EXPECT_EQ(KeyValue(text, "MimeType"), "application/x-zandrel-drawing;application/"
                                          "x-zandrel-shared-drawing;application/x-zandrel-stationery;");
    const std::string xml =
        ReadText(folders.dataHome / "mime" / "packages" / (std::string(kDesktopId) + ".xml"));
    for (const char* glob : {"*.zdw", "*.qvd", "*.zst"})
        EXPECT_NE(xml.find(std::string("<glob pattern=\"") + glob + "\"/>"), std::string::npos) << glob;
    EXPECT_EQ(RunCommand("xmllint --noout '" + (folders.dataHome / "mime" / "packages").string() + "/" +
                         kDesktopId + ".xml' 2>&1 && echo well-formed"),
              "well-formed");
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0],
              (std::vector<std::string>{"update-mime-database", (folders.dataHome / "mime").string()}));
    EXPECT_EQ(ran[1], (std::vector<std::string>{"update-desktop-database",
                                                (folders.dataHome / "applications").string()}));

    // A second start finds everything in place: nothing written, no tool run.
    ran.clear();
    EXPECT_TRUE(RegisterFileTypes(folders, program, runner).empty());
    EXPECT_TRUE(ran.empty());
    // A moved program rewrites only its entry.
    EXPECT_EQ(RegisterFileTypes(folders, "/opt/zandrel/zandrel", runner),
              (std::vector<std::filesystem::path>{entry}));
}

TEST(FileTypeRegistration, ATypeWithAnotherDefaultKeepsItWhileOursIsAdded)
{
    TempDir dir;
    const DesktopFolders folders{dir / "data", dir / "config"};
    std::filesystem::create_directories(folders.configHome);
    const auto list = folders.configHome / "mimeapps.list";
    // The temporary stream closes at the end of this statement, so the list is complete on disk
    // before the registration reads it.
    std::ofstream(list) << "[Default Applications]\n"
                           "application/x-zandrel-shared-drawing=other.desktop\n"
                           "text/plain=editor.desktop\n"
                           "[Added Associations]\n"
                           "application/x-zandrel-shared-drawing=other.desktop\n";
    RegisterFileTypes(folders, "/usr/bin/zandrel", [](const std::vector<std::string>&) {});
    const std::string text = ReadText(list);
    const std::string ours = std::string(kDesktopId) + ".desktop";
    // Cuts out one group, from its header to the next line that starts with a bracket or to the
    // end of the text. The same type is a key in both groups, so each has to be searched alone.
    auto group = [&](const std::string& name) {
        const std::size_t at = text.find("[" + name + "]");
        const std::size_t end = text.find("\n[", at + 1);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    const std::string defaults = group("Default Applications");
    const std::string added = group("Added Associations");
    EXPECT_EQ(KeyValue(defaults, "application/x-zandrel-shared-drawing"), "other.desktop");
    EXPECT_EQ(KeyValue(defaults, "text/plain"), "editor.desktop");
    EXPECT_EQ(KeyValue(defaults, "application/x-zandrel-drawing"), ours);
    EXPECT_EQ(KeyValue(defaults, "application/x-zandrel-stationery"), ours);
    // The other program stays first in the list and ours is appended after it.
    EXPECT_EQ(KeyValue(added, "application/x-zandrel-shared-drawing"), "other.desktop;" + ours + ";");
    EXPECT_EQ(KeyValue(added, "application/x-zandrel-drawing"), ours + ";");
}

} // namespace
