#pragma once

// A write-only front for another file that gathers the bytes written to it in a fixed buffer
// and passes them on a whole buffer at a time: the same bytes with far fewer writes to the
// file, and memory bounded whatever the amount written. Errors of the file pass on.

#include "platform/files/File.h"

#include <memory>

class CBufferedWriteFile : public CFile {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    explicit CBufferedWriteFile(CFile& target);
    // Bytes not yet passed on are dropped: a write that did not finish is not completed.
    ~CBufferedWriteFile() override = default;

    void Write(const void* buffer, std::size_t count) override;
    // Passes the gathered bytes on and flushes the file.
    void Flush() override;
    // Passes the gathered bytes on; the file stays open.
    void Close() override;
    // Drops the gathered bytes.
    void Abort() override;
    std::uint64_t GetPosition() const override { return m_passed + m_used; }
    std::uint64_t GetLength() const override { return m_passed + m_used; }

private:
    void PassOn();

    CFile& m_target;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_passed = 0;
};
