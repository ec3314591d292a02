#pragma once

// What tells one version of a file from another: a save writes a new file beside the old and
// renames it over it, so a file written since has another identity, and one changed in place
// another size or time.

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The stamp of the file at the path (UTF-8) as it is now; none when there is no file.
inline std::optional<FileStamp> ReadFileStamp(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}
