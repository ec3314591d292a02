#pragma once

// Listing and removing folders for the library store. Paths are UTF-8 bytes handed to the file
// system as they are. Entries are classified without following links: a link (to a folder or
// anything else) counts as a file, so it is listed with the files, never descended into, and a
// removal takes the link away and leaves its target alone. No helper reports file-system
// failures: a folder that cannot be read lists as empty, and a removal leaves behind what it
// could not remove.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How many folder levels below an opened folder the library walks (loading and the Library
// window's tree) go: deeper folders are neither read nor shown, so a broad folder (a home folder,
// the root) cannot keep a walk going without end.
constexpr int kMaxLibraryFolderDepth = 16;

// True when the folder holds at least one subfolder (links to folders do not count).
bool HasSubfolders(const std::string& path);
// Appends the full path ("path/name") and the name of every entry of the folder that is not a
// folder, in the order the file system gives them. Nothing for a file or a missing folder.
void ListFolderFiles(const std::string& path, std::vector<std::string>& fullPaths,
                     std::vector<std::string>& names);
// The same for every subfolder, "." and ".." left out (other names starting with a dot are kept).
void ListFolderSubfolders(const std::string& path, std::vector<std::string>& fullPaths,
                          std::vector<std::string>& names);
// Removes the folder with everything in it, deepest first. A link given or met inside goes
// itself; its target is never touched.
void DeleteFolderTree(const std::string& path);

// True for a name that stays inside the folder it is joined to: not empty, no "/" and no NUL,
// not "." or "..".
bool IsPlainEntryName(std::string_view name);
// "folder/name"; nothing when the name is not a plain entry name (a name read from a file never
// reaches outside its folder).
std::optional<std::string> ChildPath(const std::string& folder, std::string_view name);
// The path without its trailing "/" characters; the root "/" stays as it is.
std::string RemoveTrailingSeparators(std::string path);
// Anything at the path, a dangling link included.
bool PathExists(const std::string& path);
// A folder, and not a link to one.
bool IsRealFolder(const std::string& path);
// A folder, following links (folders the user named).
bool IsFolder(const std::string& path);
