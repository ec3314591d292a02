#pragma once

// Registers the program's file types with the desktop the freedesktop.org way, at every
// start: a desktop entry that opens files with this program, the MIME types of its drawing,
// shared drawing and stationery files with their file-name patterns, icons, and a default
// application for each of these types that has none yet. Nothing is ever removed, and a file
// whose content would not change is not written again, so later starts write nothing. The
// desktop's caches are refreshed through their tools when something was written and the
// tools are installed. Headless: no window system is needed.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The program's id on the desktop: the name of its desktop entry, MIME package and icons.
inline constexpr const char* kDesktopId = "com.orlenvik.Zandrel";

struct DesktopFolders {
    std::filesystem::path dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome; // $XDG_CONFIG_HOME, else ~/.config
};
// Empty paths when neither the variable nor HOME gives an absolute folder.
DesktopFolders DesktopFoldersFromEnvironment();

struct FileTypeEntry {
    const char* mimeType;
    const char* comment;
    const char* glob;
    const char* icon; // an icon name of kDesktopId's icons
};
// The registered types, in registration order.
const std::vector<FileTypeEntry>& RegisteredFileTypes();

// One argument of a desktop entry's Exec key: quoted and escaped by the Desktop Entry rules
// (and escaped again as a string value), so any path reads back unchanged.
std::string DesktopExecArgument(const std::string& argument);

// Runs a desktop tool (argument vector, no shell) when it is installed.
using DesktopToolRunner = std::function<void(const std::vector<std::string>& argv)>;
// Spawns the tool found in PATH and waits for it; nothing when it is missing.
void RunDesktopTool(const std::vector<std::string>& argv);

// Registers the types for the program file; returns the files written. A folder or file that
// cannot be written is skipped (the desktop then simply does not know the program).
std::vector<std::filesystem::path> RegisterFileTypes(const DesktopFolders& folders,
                                                     const std::string& programPath,
                                                     const DesktopToolRunner& runTool = RunDesktopTool);
