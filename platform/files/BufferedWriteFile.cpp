/*
 * Write fills the buffer and PassOn hands it to the target each time it is full, so a Write that
 * succeeds leaves less than a whole buffer held, which reaches the target only through Flush or
 * Close.
 */
#include "platform/files/BufferedWriteFile.h"

#include <algorithm>
#include <cstring>

CBufferedWriteFile::CBufferedWriteFile(CFile& target) : m_target(target), m_buffer(new char[kBufferSize])
{
}

void CBufferedWriteFile::Write(const void* buffer, std::size_t count)
{
    const char* bytes = static_cast<const char*>(buffer);
    while (count > 0) {
        // With 65,000 bytes held, a write of 1,000 goes in as 536 and 464.
        const std::size_t part = std::min(count, kBufferSize - m_used);
        std::memcpy(m_buffer.get() + m_used, bytes, part);
        m_used += part;
        bytes += part;
        count -= part;
        if (m_used == kBufferSize)
            PassOn();
    }
}

void CBufferedWriteFile::PassOn()
{
    if (m_used == 0)
        return;
    // Counted as passed only once the file took them; a failed write raises first.
    m_target.Write(m_buffer.get(), m_used);
    m_passed += m_used;
    m_used = 0;
}

void CBufferedWriteFile::Flush()
{
    PassOn();
    m_target.Flush();
}

void CBufferedWriteFile::Close()
{
    PassOn();
}

void CBufferedWriteFile::Abort()
{
    m_used = 0;
}
