#include "platform/files/FileReplacing.h"

#include "platform/Exception.h"
#include "platform/files/File.h"
#include "platform/files/NewFileMode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>

namespace {

// The file a path names, following symbolic links (a link is kept; the file it names is
// replaced). A dangling link names the file it would point to.
std::filesystem::path FileBehindLinks(const std::filesystem::path& path)
{
    std::filesystem::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code failed;
        if (!std::filesystem::is_symlink(current, failed))
            return current;
        const std::filesystem::path link = std::filesystem::read_symlink(current, failed);
        if (failed)
            return current;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    throw CFileException(CFileException::badPath, ELOOP, path.string());
}

// A new file beside the target, made exclusively under a name nobody holds (so neither a file
// nor a link planted under a fixed name is written through), with the target's permission
// bits, or those a new file gets.
void CreateTemporaryBeside(const std::filesystem::path& target, CFile& file, std::filesystem::path& temporary)
{
    static std::atomic<unsigned> counter{0};
    struct stat existing {};
    const mode_t mode = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    CFileException error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::random_device random;
        const std::string suffix = std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                                   std::to_string(random() % 1000000);
        temporary = target.parent_path() / ("." + target.filename().string() + "." + suffix + ".saving");
        if (file.Open(temporary.string(), CFile::modeCreate | CFile::modeCreateNew | CFile::modeReadWrite,
                      &error)) {
            if (::fchmod(file.GetFileDescriptor(), mode) != 0) {
                const int osError = errno;
                file.Abort();
                std::error_code ignored;
                std::filesystem::remove(temporary, ignored);
                throw CFileException(CFileException::OsErrorToCause(osError), osError, target.string());
            }
            return;
        }
        if (error.m_lOsError != EEXIST)
            break;
    }
    // Reported under the name the user chose, its message too: the temporary is the program's
    // own business.
    throw CFileException(error.m_cause, error.m_lOsError, target.string());
}

} // namespace

void WriteFileReplacing(const std::string& path, const std::function<void(CFile&)>& write)
{
    const std::filesystem::path target = FileBehindLinks(path);
    std::filesystem::path temporary;
    {
        CFile file;
        CreateTemporaryBeside(target, file, temporary);
        try {
            write(file);
            file.Flush();
            file.Close();
        } catch (...) {
            file.Abort();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw;
        }
    }
    std::error_code failed;
    std::filesystem::rename(temporary, target, failed);
    if (failed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw CFileException(CFileException::genericException, failed.value(), path);
    }
}
