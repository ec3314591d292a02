/*
 * Wraps a stdio stream as a binary file whose failures become CFileException. Open either creates
 * the file exclusively through a descriptor or goes through fopen, and takes the stream over only
 * once nothing can fail any more. Read, Write and Seek share m_position and m_lastOp, from which
 * PrepareFor decides whether a seek must come between two operations. On a closed file Flush,
 * Close and Abort do nothing, while reading, writing, seeking and the length calls throw.
 */
#include "platform/files/File.h"

#include "platform/Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile(const std::string& path, unsigned openFlags)
{
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    // An error in writing out the last buffered bytes is lost here; a caller who must know of it
    // calls Close first.
    Abort();
}

bool CFile::Open(const std::string& path, unsigned openFlags, CFileException* error)
{
    // The file held so far is closed first, so a failed Open leaves the object closed, not on the
    // old file.
    Abort();
    const unsigned access = openFlags & 3;
    const bool create = (openFlags & modeCreate) != 0;
    const bool truncate = create && (openFlags & modeNoTruncate) == 0;
    const char* mode = "rb";
    if (access == modeRead)
        mode = "rb";
    else if (truncate)
        mode = access == modeWrite ? "wb" : "w+b";
    else
        mode = "r+b";

    std::FILE* file = nullptr;
    if (create && (openFlags & modeCreateNew) != 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            file = ::fdopen(fd, "w+b");
            if (file == nullptr) {
                // Kept aside because close may change errno, which the report below reads.
                const int osError = errno;
                ::close(fd);
                errno = osError;
            }
        }
    } else {
        file = std::fopen(path.c_str(), mode);
    }
    // The mode "r+b" keeps the contents but never creates, so modeCreate with modeNoTruncate on a
    // missing file ends here with ENOENT and is opened again in a creating mode. After another
    // error, such as EACCES, the file may exist and must not be emptied.
    if (file == nullptr && access != modeRead && create && !truncate && errno == ENOENT &&
        (openFlags & modeCreateNew) == 0)
        file = std::fopen(path.c_str(), access == modeWrite ? "wb" : "w+b");
    if (file == nullptr) {
        const int osError = errno;
        if (error != nullptr)
            *error = CFileException(CFileException::OsErrorToCause(osError), osError, path);
        return false;
    }
    // On Linux fopen can open a directory for reading and only the reads would fail, so it is
    // turned away here.
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        if (error != nullptr)
            *error = CFileException(CFileException::accessDenied, EISDIR, path);
        return false;
    }
    m_file = file;
    m_path = path;
    m_position = 0;
    m_lastOp = LastOp::none;
    return true;
}

void CFile::Close()
{
    if (m_file == nullptr)
        return;
    std::FILE* file = m_file;
    // Cleared before fclose, which gives up the stream even when it fails; a later Abort must not
    // close it twice.
    m_file = nullptr;
    if (std::fclose(file) != 0)
        ThrowOsError(errno);
}

void CFile::Abort()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}

void CFile::ThrowOsError(int osError) const
{
    throw CFileException(CFileException::OsErrorToCause(osError), osError, m_path);
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    if (count == 0)
        return 0;
    PrepareFor(LastOp::read);
    const std::size_t got = std::fread(buffer, 1, count, m_file);
    m_position += got;
    // A short count alone means the end of the file; only the stream's error flag makes it a
    // failure.
    if (got < count && std::ferror(m_file)) {
        std::clearerr(m_file);
        ThrowOsError(EIO);
    }
    return got;
}

void CFile::Write(const void* buffer, std::size_t count)
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    if (count == 0)
        return;
    PrepareFor(LastOp::write);
    const std::size_t written = std::fwrite(buffer, 1, count, m_file);
    m_position += written;
    if (written != count) {
        const int osError = errno != 0 ? errno : EIO;
        std::clearerr(m_file);
        ThrowOsError(osError);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, int from)
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    // A value other than begin and current counts from the end.
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (fseeko(m_file, off_t(offset), whence) != 0)
        throw CFileException(CFileException::badSeek, errno, m_path);
    // The seek itself meets stdio's demand, so either a read or a write may follow directly.
    m_lastOp = LastOp::none;
    const off_t position = ftello(m_file);
    if (position < 0)
        ThrowOsError(errno);
    m_position = std::uint64_t(position);
    return m_position;
}

void CFile::PrepareFor(LastOp op)
{
    // The seek goes to where the stream already stands for the caller: after 10 bytes read from
    // the start, a write lands at offset 10, however far stdio has read ahead.
    if (m_lastOp != op && m_lastOp != LastOp::none)
        fseeko(m_file, off_t(m_position), SEEK_SET);
    m_lastOp = op;
}

std::uint64_t CFile::GetPosition() const
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    return m_position;
}

std::uint64_t CFile::GetLength() const
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    // fstat sees only what the system has been given, so bytes still in the stdio buffer go out
    // first to be counted.
    std::fflush(m_file);
    struct stat info {};
    if (fstat(fileno(m_file), &info) != 0)
        ThrowOsError(errno);
    return std::uint64_t(info.st_size);
}

void CFile::SetLength(std::uint64_t length)
{
    if (m_file == nullptr)
        throw CFileException(CFileException::genericException, 0, m_path);
    // Buffered bytes go out before the cut, as written later they could lengthen the file again.
    // The position stays where it was, even beyond the new end.
    std::fflush(m_file);
    if (ftruncate(fileno(m_file), off_t(length)) != 0)
        ThrowOsError(errno);
}

void CFile::Flush()
{
    if (m_file == nullptr)
        return;
    // To the disk, not just to the system: a save renames its file into place only after this.
    if (std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0)
        ThrowOsError(errno);
}
