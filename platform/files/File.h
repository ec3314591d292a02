#pragma once

// A binary file. CFile itself is a file on disk; CMemFile keeps its bytes in memory. The
// archive reads and writes through this interface only. Errors raise CFileException.

#include <cstdint>
#include <cstdio>
#include <string>

class CFileException;

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020, // accepted for the callers' sake; Linux has no share modes
        modeNoTruncate = 0x0800,
        modeCreate = 0x1000,
        typeBinary = 0x8000,
        // With modeCreate: only a file that does not exist yet, made here with owner-only
        // permissions; an existing file or symbolic link of that name fails the open.
        modeCreateNew = 0x10000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const std::string& path, unsigned openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False on failure; the reason goes to *error when given.
    virtual bool Open(const std::string& path, unsigned openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing, whatever state the file is in.
    virtual void Abort();
    bool IsOpen() const { return m_file != nullptr; }

    // The number of bytes read; fewer than asked at the end of the file.
    virtual std::size_t Read(void* buffer, std::size_t count);
    virtual void Write(const void* buffer, std::size_t count);
    virtual std::uint64_t Seek(std::int64_t offset, int from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    virtual std::uint64_t GetPosition() const;
    virtual std::uint64_t GetLength() const;
    virtual void SetLength(std::uint64_t length);
    // Writes the buffered bytes through to the disk.
    virtual void Flush();

    const std::string& GetFilePath() const { return m_path; }
    // The open file's descriptor, or -1.
    int GetFileDescriptor() const { return m_file != nullptr ? fileno(m_file) : -1; }

private:
    [[noreturn]] void ThrowOsError(int osError) const;

    enum class LastOp { none, read, write };
    // Switches the stream between reading and writing, which stdio wants a seek for.
    void PrepareFor(LastOp op);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::uint64_t m_position = 0; // kept here, so asking for it costs no system call
    LastOp m_lastOp = LastOp::none;
};
