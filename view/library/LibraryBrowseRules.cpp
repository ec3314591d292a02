/*
 * Builds the path of a new library from a chosen folder and a typed name, and decides which
 * folders are listed for opening. ChooseNewLibraryPath tries the empty name, the unusable name and
 * the existing subfolder in that order, and leaves the rest to MakeNewLibraryPath. Nothing is
 * created: the code only builds strings and asks the disk.
 */
#include "view/library/LibraryBrowseRules.h"

#include "library/FolderHelpers.h"
#include "library/LibraryStore.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Lower(std::string text)
{
    // The cast matters for UTF-8 names: tolower must not be given a negative char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

bool IsUnusableLibraryName(const std::string& typed)
{
    return !IsPlainEntryName(typed) || typed.find('\\') != std::string::npos;
}

std::optional<std::string> MakeNewLibraryPath(const std::string& folder, const std::string& typed)
{
    if (IsUnusableLibraryName(typed))
        return std::nullopt;
    std::string name = typed;
    if (!IsLibraryPath(name))
        name += kLibrarySuffix;
    std::optional<std::string> path = ChildPath(RemoveTrailingSeparators(folder), name);
    if (!path || PathExists(*path))
        return std::nullopt;
    return path;
}

std::string LibraryPathForFolder(const std::string& folder)
{
    const std::string path = RemoveTrailingSeparators(folder);
    return IsLibraryPath(path) ? path : path + kLibrarySuffix;
}

NewLibraryChoice ChooseNewLibraryPath(const std::string& folder, const std::string& typed)
{
    if (typed.empty())
        return {LibraryPathForFolder(folder)};
    if (IsUnusableLibraryName(typed))
        return {{}, NewLibraryChoice::Refusal::UnusableName};
    // Typing the name of an existing library folder gives that library here, where
    // MakeNewLibraryPath would refuse the path as existing.
    if (const std::optional<std::string> child = ChildPath(RemoveTrailingSeparators(folder), typed);
        child && IsFolder(*child))
        return {LibraryPathForFolder(*child)};
    if (std::optional<std::string> path = MakeNewLibraryPath(folder, typed))
        return {*path};
    return {{}, NewLibraryChoice::Refusal::Exists};
}

bool ShowInOpenLibraryBrowser(const std::string& folder)
{
    const std::string path = RemoveTrailingSeparators(folder);
    // Inside a library: ".nosklibrary/" occurs before the end.
    const std::string lower = Lower(path);
    // The slash keeps the library folder itself out: "/w/a.nosklibrary" has no match,
    // "/w/a.nosklibrary/items" has one.
    const std::string marker = std::string(kLibrarySuffix) + "/";
    if (lower.find(marker) != std::string::npos)
        return false;
    return HasSubfolders(path);
}
