/*
 * Builds the message text of archive and file exceptions once, at construction, from the cause,
 * the name and, for files, the system error. The cause and name are also kept as fields, so a
 * catcher can branch on the cause while the base class holds the finished sentence.
 */
#include "platform/Exception.h"

#include <cerrno>
#include <cstring>

namespace {

std::string ArchiveMessage(int cause, const std::string& name)
{
    // This text stays for none and for causes outside the list.
    const char* text = "Unexpected error in archive";
    switch (cause) {
    case CArchiveException::genericException:
        text = "Archive format error";
        break;
    case CArchiveException::readOnly:
        text = "Tried to write to an archive opened for loading";
        break;
    case CArchiveException::endOfFile:
        text = "Unexpected end of archive";
        break;
    case CArchiveException::writeOnly:
        text = "Tried to read from an archive opened for storing";
        break;
    case CArchiveException::badIndex:
        text = "Invalid object or class index in archive";
        break;
    case CArchiveException::badClass:
        text = "Unknown or unexpected class in archive";
        break;
    case CArchiveException::badSchema:
        text = "Unsupported class version in archive";
        break;
    case CArchiveException::badFormat:
        text = "Damaged or unsupported file format";
        break;
    default:
        break;
    }
    return name.empty() ? std::string(text) + "." : std::string(text) + " (" + name + ").";
}

// The parts are added in a fixed order: cause, name in brackets, system text. For fileNotFound
// with ENOENT and "a.dxf" the result is "File not found (a.dxf): ", then strerror's text and a
// full stop.
std::string FileMessage(int cause, long osError, const std::string& name)
{
    std::string text = "File error";
    switch (cause) {
    case CFileException::fileNotFound:
        text = "File not found";
        break;
    case CFileException::badPath:
        text = "Invalid path";
        break;
    case CFileException::accessDenied:
        text = "Access denied";
        break;
    case CFileException::badSeek:
        text = "Invalid file position";
        break;
    case CFileException::diskFull:
        text = "Disk full";
        break;
    case CFileException::endOfFile:
        text = "Unexpected end of file";
        break;
    case CFileException::hardIO:
        text = "Input/output error";
        break;
    // Causes without a text of their own, such as tooManyOpenFiles and sharingViolation, keep
    // "File error"; the system error then tells the detail.
    default:
        break;
    }
    if (!name.empty())
        text += " (" + name + ")";
    if (osError != 0)
        text += std::string(": ") + std::strerror(int(osError));
    return text + ".";
}

} // namespace

// The base class is initialised before the members, so the message is built from archiveName
// before the name is moved into m_strFileName.
CArchiveException::CArchiveException(int cause, std::string archiveName)
    : CException(ArchiveMessage(cause, archiveName)), m_cause(cause), m_strFileName(std::move(archiveName))
{
}

CFileException::CFileException(int cause, long osError, std::string fileName)
    : CException(FileMessage(cause, osError, fileName)), m_cause(cause), m_lOsError(osError),
      m_strFileName(std::move(fileName))
{
}

// Several errno values fold into one cause, so keep the errno itself as the exception's osError
// where the difference matters. Zero means no error, and values not listed become
// genericException.
int CFileException::OsErrorToCause(int osError)
{
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    default:
        return genericException;
    }
}
