#pragma once

// The exceptions the document code throws and catches. All derive from CException (and
// so from std::exception) and are thrown by value: `throw CArchiveException(...)`,
// `catch (const CArchiveException& e)`.

#include <exception>
#include <string>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_message.c_str(); }
    // A sentence for the user or the log.
    const std::string& GetErrorMessage() const { return m_message; }

protected:
    explicit CException(std::string message) : m_message(std::move(message)) {}

private:
    std::string m_message;
};

// Archive format and direction errors. m_strFileName names the archive (a file path, or a
// record name such as "Serialize" where the document code raises it itself).
class CArchiveException : public CException {
public:
    enum Cause {
        none,
        genericException,
        readOnly,  // written to while loading
        endOfFile, // read past the end
        writeOnly, // read from while storing
        badIndex,  // an object or class index that the archive's map does not hold
        badClass,  // an unknown class name, or an object of another class than expected
        badSchema, // a stored schema the class cannot read
        badFormat, // data that breaks the rules of the file's format
    };

    explicit CArchiveException(int cause = none, std::string archiveName = {});

    int m_cause;
    std::string m_strFileName;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, long osError = 0, std::string fileName = {});
    // The cause that describes an errno value.
    static int OsErrorToCause(int osError);

    int m_cause;
    long m_lOsError;
    std::string m_strFileName;
};

class CMemoryException : public CException {
public:
    CMemoryException() : CException("Out of memory.") {}
};

class CInvalidArgException : public CException {
public:
    explicit CInvalidArgException(std::string message = "Invalid argument.") : CException(std::move(message))
    {
    }
};

class CNotSupportedException : public CException {
public:
    CNotSupportedException() : CException("Operation not supported.") {}
};

// The user cancelled; whoever raised it has already told the user, so catchers stay silent.
class CUserException : public CException {
public:
    CUserException() : CException("Cancelled.") {}
};
