#include "library/FolderHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Deeper trees are left as they are: a removal must not run out of descriptors or stack.
constexpr int kMaxDeleteDepth = 256;

struct Entry {
    std::string name;
    bool folder = false;
};

// The entries of an open folder (the descriptor stays the caller's), "." and ".." left out.
std::vector<Entry> ReadEntries(int folderFd)
{
    std::vector<Entry> entries;
    const int copy = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return entries;
    DIR* dir = fdopendir(copy);
    if (dir == nullptr) {
        close(copy);
        return entries;
    }
    rewinddir(dir);
    while (const dirent* e = readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = fstatat(folderFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({std::string(name), folder});
    }
    closedir(dir); // closes the copy
    return entries;
}

// The folder's descriptor, or -1 for a missing folder, a file or a link.
int OpenFolder(const std::string& path)
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder the caller named may be reached through a link; what is found inside it is not.
std::vector<Entry> ReadEntries(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::vector<Entry> entries = ReadEntries(fd);
    close(fd);
    return entries;
}

void List(const std::string& path, bool folders, std::vector<std::string>& fullPaths,
          std::vector<std::string>& names)
{
    for (Entry& e : ReadEntries(path)) {
        if (e.folder != folders)
            continue;
        // "/" lists "/tmp", never "//tmp".
        fullPaths.push_back((!path.empty() && path.back() == '/' ? path : path + "/") + e.name);
        names.push_back(std::move(e.name));
    }
}

// Empties the open folder: its subfolders (each emptied, then removed), then its other entries.
void DeleteContents(int folderFd, int depth)
{
    const std::vector<Entry> entries = ReadEntries(folderFd);
    for (const Entry& e : entries) {
        if (!e.folder)
            continue;
        if (depth < kMaxDeleteDepth) {
            const int child =
                openat(folderFd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                DeleteContents(child, depth + 1);
                close(child);
            }
        }
        unlinkat(folderFd, e.name.c_str(), AT_REMOVEDIR);
    }
    for (const Entry& e : entries) {
        if (!e.folder)
            unlinkat(folderFd, e.name.c_str(), 0);
    }
}

} // namespace

bool HasSubfolders(const std::string& path)
{
    for (const Entry& e : ReadEntries(path)) {
        if (e.folder)
            return true;
    }
    return false;
}

void ListFolderFiles(const std::string& path, std::vector<std::string>& fullPaths,
                     std::vector<std::string>& names)
{
    List(path, false, fullPaths, names);
}

void ListFolderSubfolders(const std::string& path, std::vector<std::string>& fullPaths,
                          std::vector<std::string>& names)
{
    List(path, true, fullPaths, names);
}

void DeleteFolderTree(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        // A link in the folder's place goes itself, never what it points to.
        if (S_ISLNK(st.st_mode))
            unlink(path.c_str());
        return;
    }
    const int fd = OpenFolder(path);
    if (fd >= 0) {
        DeleteContents(fd, 0);
        close(fd);
    }
    rmdir(path.c_str());
}

bool IsPlainEntryName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<std::string> ChildPath(const std::string& folder, std::string_view name)
{
    if (!IsPlainEntryName(name))
        return std::nullopt;
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string RemoveTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool IsRealFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
