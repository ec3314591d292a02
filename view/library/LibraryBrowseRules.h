#pragma once

// The rules of the folder browser that New Library and Open Library use, without its window.

#include <optional>
#include <string>

// New Library: the library folder for a name typed in the folder chosen, ".nosklibrary"
// appended unless the name ends with it (any letter case). Nothing when the name is empty,
// holds a path separator or is "." or "..", or when something of that path exists already.
std::optional<std::string> MakeNewLibraryPath(const std::string& folder, const std::string& typed);
// Why MakeNewLibraryPath refused: the name is unusable (true) or the path exists (false).
bool IsUnusableLibraryName(const std::string& typed);
// New Library with no name typed: the chosen folder itself becomes a library beside it
// ("/w/Parts" gives "/w/Parts.nosklibrary"); a library folder stays as it is.
std::string LibraryPathForFolder(const std::string& folder);
// New Library's answer for the folder chosen and the name typed (empty when the name box was left
// as the browser filled it): the chosen folder as a library; a typed name of a folder in it, that
// folder as a library; else the new library's path. Or why the name is refused.
struct NewLibraryChoice {
    enum class Refusal { None, UnusableName, Exists };
    std::string path;
    Refusal refusal = Refusal::None;
};
NewLibraryChoice ChooseNewLibraryPath(const std::string& folder, const std::string& typed);
// Open Library lists a folder unless it lies inside a library folder or has no subfolders (a
// library folder itself has its items folder, so it is listed).
bool ShowInOpenLibraryBrowser(const std::string& folder);
