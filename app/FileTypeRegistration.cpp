/*
 * Registers the program with the desktop by writing icons, a MIME package, a desktop entry and the
 * user's association list below the given folders. RegisteredFileTypes is the one table that the
 * package, the entry and the list are built from. RegisterFileTypes compares each generated text
 * with what is on disk, writes what differs and runs a database tool when its own source file was
 * written, so a second run with nothing changed writes nothing and starts no tool. The association
 * list is shared with other programs, so it is parsed, extended and written back rather than
 * replaced.
 */
#include "app/FileTypeRegistration.h"

#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/files/FileReplacing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace {

const char kMimeDrawing[] = "application/x-zandrel-drawing";
const char kMimeSharedDrawing[] = "application/x-zandrel-shared-drawing";
const char kMimeStationery[] = "application/x-zandrel-stationery";

// The program's own icon and its two document icons, drawn small enough to scale.
const char kAppIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<rect x="4" y="4" width="56" height="56" rx="8" fill="#2d4f7c"/>
<path d="M14 46 L30 18 L50 46 Z" fill="none" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>
<circle cx="30" cy="18" r="4" fill="#f4b400"/>
</svg>
)";
const char kDrawingIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<path d="M12 4 H42 L54 16 V60 H12 Z" fill="#ffffff" stroke="#2d4f7c" stroke-width="3"/>
<path d="M20 48 L32 26 L46 48 Z" fill="none" stroke="#2d4f7c" stroke-width="3"/>
</svg>
)";
const char kStationeryIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
<path d="M12 4 H42 L54 16 V60 H12 Z" fill="#fff8e1" stroke="#8a6d1d" stroke-width="3"/>
<path d="M20 24 H46 M20 34 H46 M20 44 H38" stroke="#8a6d1d" stroke-width="3"/>
</svg>
)";

// The name serves both as the icon's file name and in the package's icon element; the two must
// agree for the desktop to find the picture.
std::string DocumentIconName(const char* kind)
{
    return std::string(kDesktopId) + "-" + kind;
}

// Builds a new string rather than replacing in place, so an ampersand it has just written is not
// escaped a second time.
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Leaves text untouched and returns false when the file cannot be opened; an empty file returns
// true with an empty text.
bool ReadWhole(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// Writes the file when its content differs, through the program's replacing writer; true
// when it was written.
bool WriteIfChanged(const std::filesystem::path& path, const std::string& content)
{
    std::string old;
    if (ReadWhole(path, old) && old == content)
        return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // A write that throws returns false like an unchanged file, so no tool runs for it, and the
    // next run finds the difference again and retries.
    try {
        WriteFileReplacing(path.string(),
                                        [&](CFile& file) { file.Write(content.data(), content.size()); });
    } catch (const CException&) {
        return false;
    }
    return true;
}

// The program path is part of the text, so a moved program makes the file differ and be written
// again. The main entry takes any number of files (%F), the Print action one (%f).
std::string DesktopEntry(const std::string& programPath)
{
    std::string mimeTypes;
    for (const FileTypeEntry& type : RegisteredFileTypes())
        mimeTypes += std::string(type.mimeType) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zandrel\n"
           "GenericName=Drafting\n"
           "Comment=Two-dimensional drafting\n"
           "Exec=" +
           DesktopExecArgument(programPath) +
           " %F\n"
           "Icon=" +
           std::string(kDesktopId) +
           "\n"
           "Terminal=false\n"
           "Categories=Graphics;2DGraphics;VectorGraphics;\n"
           "MimeType=" +
           mimeTypes +
           "\n"
           "Actions=Print;\n"
           "\n"
           // The desktop's Print on a drawing prints it without the print dialog and ends.
           "[Desktop Action Print]\n"
           "Name=Print\n"
           "Exec=" +
           DesktopExecArgument(programPath) + " -p %f\n";
}

std::string MimePackage()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileTypeEntry& type : RegisteredFileTypes()) {
        xml += std::string("  <mime-type type=\"") + type.mimeType + "\">\n";
        xml += "    <comment>" + XmlEscaped(type.comment) + "</comment>\n";
        xml += "    <icon name=\"" + std::string(type.icon) + "\"/>\n";
        // Patterns match regardless of case unless told otherwise.
        xml += std::string("    <glob pattern=\"") + type.glob + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

// The lines of one "[Group]" of a key file: key to value, in file order.
struct KeyFile {
    struct Group {
        std::string name;
        std::vector<std::string> lines; // raw lines after the header
    };
    std::vector<std::string> head; // lines before any group
    std::vector<Group> groups;

    // A header is a line that starts with '[' and ends with ']'; every other line is kept raw, so
    // comments, blank lines and keys of other programs come back from Text in their old order.
    // Text ends each line with a newline, so a list lacking its last one is written anew once.
    static KeyFile Parse(const std::string& text)
    {
        KeyFile file;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
                file.groups.push_back({line.substr(1, line.size() - 2), {}});
            else if (file.groups.empty())
                file.head.push_back(line);
            else
                file.groups.back().lines.push_back(line);
        }
        return file;
    }

    std::string Text() const
    {
        std::string out;
        for (const std::string& line : head)
            out += line + "\n";
        for (const Group& group : groups) {
            out += "[" + group.name + "]\n";
            for (const std::string& line : group.lines)
                out += line + "\n";
        }
        return out;
    }

    // Takes the first group of that name, or appends an empty one. Appending can move the groups
    // in memory, so a reference from an earlier call must not be used after the next.
    Group& GroupNamed(const std::string& name)
    {
        for (Group& group : groups)
            if (group.name == name)
                return group;
        groups.push_back({name, {}});
        return groups.back();
    }

    // The line index of key in the group, or -1.
    static int Find(const Group& group, const std::string& key)
    {
        for (std::size_t i = 0; i < group.lines.size(); ++i) {
            const std::string& line = group.lines[i];
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            std::string name = line.substr(0, equals);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            if (name == key)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// Ours among a type's associations, and as its default when it has none.
std::string MimeAppsList(const std::string& old)
{
    KeyFile file = KeyFile::Parse(old);
    const std::string ours = std::string(kDesktopId) + ".desktop";
    for (const FileTypeEntry& type : RegisteredFileTypes()) {
        KeyFile::Group& added = file.GroupNamed("Added Associations");
        const int at = KeyFile::Find(added, type.mimeType);
        if (at < 0) {
            added.lines.push_back(std::string(type.mimeType) + "=" + ours + ";");
        } else {
            std::string& line = added.lines[static_cast<std::size_t>(at)];
            const std::string value = line.substr(line.find('=') + 1);
            // Entries are compared whole, so a longer name containing ours does not count as ours.
            std::istringstream parts(value);
            bool listed = false;
            for (std::string part; std::getline(parts, part, ';');)
                listed = listed || part == ours;
            // Ours goes last, behind the programs already there, with a separator added only where
            // one is lacking: a value of a.desktop first gets its ';', while a value that is empty
            // or already ends in ';' does not.
            if (!listed)
                line += (value.empty() || value.back() == ';' ? "" : ";") + ours + ";";
        }
        KeyFile::Group& defaults = file.GroupNamed("Default Applications");
        // A default already set, whoever it names, stays.
        if (KeyFile::Find(defaults, type.mimeType) < 0)
            defaults.lines.push_back(std::string(type.mimeType) + "=" + ours);
    }
    return file.Text();
}

// A variable that is unset, empty or not an absolute path is passed over. With HOME at /home/u and
// XDG_DATA_HOME unset the data folder is /home/u/.local/share; with neither usable it is an empty
// path, which RegisterFileTypes takes as a folder to leave alone.
std::filesystem::path HomeFolder(const char* variable, const char* fallback)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / fallback;
    return {};
}

} // namespace

DesktopFolders DesktopFoldersFromEnvironment()
{
    return {HomeFolder("XDG_DATA_HOME", ".local/share"), HomeFolder("XDG_CONFIG_HOME", ".config")};
}

const std::vector<FileTypeEntry>& RegisteredFileTypes()
{
    // Static and declared before the table, because the table is built from c_str() pointers into
    // these strings.
    static const std::string drawingIcon = DocumentIconName("drawing");
    static const std::string stationeryIcon = DocumentIconName("stationery");
    static const std::vector<FileTypeEntry> types = {
        {kMimeDrawing, "Zandrel v.4.x Drawing", "*.zdw", drawingIcon.c_str()},
        {kMimeSharedDrawing, "Zandrel/Quorvane Drawing", "*.qvd", drawingIcon.c_str()},
        {kMimeStationery, "Zandrel Stationery", "*.zst", stationeryIcon.c_str()},
    };
    return types;
}

std::string DesktopExecArgument(const std::string& argument)
{
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; '%' is doubled as a field
    // code would be read otherwise. The whole value is then a string value, whose own escape
    // doubles every backslash.
    std::string quoted = "\"";
    // First pass, the quoting: a$b becomes a\$b and 100% becomes 100%%.
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // Second pass, over the quoted text: it must come after, since it also doubles the backslashes
    // the first pass added. a\$b ends as a\\$b, and a single backslash in the path ends as four.
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\t')
            value += "\\t";
        else if (c == '\r')
            value += "\\r";
        else
            value += c;
    }
    return value;
}

// Runs the tool and waits for it. argv must hold at least the program's name, which posix_spawnp
// looks up on PATH; no shell is involved, so arguments arrive as they are.
void RunDesktopTool(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' chatter is not the user's business.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Waiting collects the child, and a wait cut short by a signal is taken up again. The exit
    // status is ignored.
    if (failed == 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
}

std::vector<std::filesystem::path> RegisterFileTypes(const DesktopFolders& folders,
                                                     const std::string& programPath,
                                                     const DesktopToolRunner& runTool)
{
    std::vector<std::filesystem::path> written;
    if (folders.dataHome.empty() || programPath.empty())
        return written;
    auto write = [&](const std::filesystem::path& path, const std::string& content) {
        if (WriteIfChanged(path, content))
            written.push_back(path);
    };
    const std::filesystem::path applications = folders.dataHome / "applications";
    const std::filesystem::path mime = folders.dataHome / "mime";
    const std::filesystem::path icons = folders.dataHome / "icons" / "hicolor" / "scalable";
    const std::string id = kDesktopId;

    write(icons / "apps" / (id + ".svg"), kAppIcon);
    write(icons / "mimetypes" / (DocumentIconName("drawing") + ".svg"), kDrawingIcon);
    write(icons / "mimetypes" / (DocumentIconName("stationery") + ".svg"), kStationeryIcon);
    // The counts tell which file was written: with three icons and the package, 4 > 3 sets
    // mimeChanged, and 4 > 3 + 1 leaves entryChanged false unless the entry makes it 5.
    const std::size_t iconsWritten = written.size();

    write(mime / "packages" / (id + ".xml"), MimePackage());
    const bool mimeChanged = written.size() > iconsWritten;
    write(applications / (id + ".desktop"), DesktopEntry(programPath));
    const bool entryChanged = written.size() > iconsWritten + (mimeChanged ? 1 : 0);

    if (!folders.configHome.empty()) {
        const std::filesystem::path list = folders.configHome / "mimeapps.list";
        // A missing list leaves old empty, and MimeAppsList then builds both groups from nothing.
        std::string old;
        ReadWhole(list, old);
        write(list, MimeAppsList(old));
    }

    // The tools read the files written above, so they run last; this one is given the mime folder,
    // not its packages subfolder.
    if (mimeChanged)
        runTool({"update-mime-database", mime.string()});
    if (entryChanged)
        runTool({"update-desktop-database", applications.string()});
    return written;
}
