/*
 * Keeps a file's bytes in one block, either the object's own, held by m_owned, or a caller's
 * buffer given to Attach. Bytes below m_length are content and those from there to m_capacity are
 * room; m_position may lie beyond both after a Seek. Write, SetLength and OpenWriteWindow get
 * their room from Reserve, which may move the block. The windows lend raw pointers into it, and
 * the matching close call takes back where their user stopped.
 */
#include "platform/files/MemFile.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Archives move a few bytes at a time (a tag, a coordinate): copies of those sizes compile to
// plain moves, where a call of the library's copy would cost more than the copy.
void CopyBytes(std::uint8_t* to, const void* from, std::size_t count)
{
    switch (count) {
    case 1:
        std::memcpy(to, from, 1);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 8:
        std::memcpy(to, from, 8);
        break;
    default:
        std::memmove(to, from, count);
        break;
    }
}

} // namespace

// Zero would mean a buffer that may not grow, so it becomes 1024 here.
CMemFile::CMemFile(std::size_t growBytes) : m_growBytes(growBytes == 0 ? 1024 : growBytes)
{
}

CMemFile::CMemFile(std::uint8_t* buffer, std::size_t size, std::size_t growBytes) : m_growBytes(growBytes)
{
    Attach(buffer, size, growBytes);
}

void CMemFile::Attach(std::uint8_t* buffer, std::size_t size, std::size_t growBytes)
{
    Abort();
    m_data = buffer;
    m_capacity = buffer != nullptr ? size : 0;
    m_growBytes = growBytes;
    // A fixed buffer of 100 bytes counts as 100 bytes of content, readable at once; one that may
    // grow starts empty, its 100 bytes being room to write into.
    m_length = growBytes == 0 ? m_capacity : 0;
    m_position = 0;
}

std::vector<std::uint8_t> CMemFile::Detach()
{
    std::vector<std::uint8_t> bytes;
    if (m_data != nullptr)
        bytes.assign(m_data, m_data + m_length);
    Abort();
    // The step of zero belonged to the fixed buffer just let go; without a new one the empty file
    // could never be written.
    if (m_growBytes == 0)
        m_growBytes = 1024;
    return bytes;
}

bool CMemFile::Open(const std::string&, unsigned, CFileException*)
{
    throw CNotSupportedException();
}

void CMemFile::Close()
{
    // The contents go with it, so bytes still wanted are taken with Detach beforehand.
    Abort();
}

void CMemFile::Abort()
{
    // Frees only a block of the file's own; an attached buffer is merely forgotten and stays the
    // caller's.
    m_owned.reset();
    m_data = nullptr;
    m_capacity = m_length = m_position = 0;
}

void CMemFile::Reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    if (m_growBytes == 0)
        throw CMemoryException();
    // Doubling keeps many small writes from copying the block each time. With a capacity of 1000
    // and a step of 1024, a need of 1001 becomes 2000 and is rounded up to 2048.
    std::size_t grown = std::max(capacity, m_capacity * 2);
    if (grown > std::numeric_limits<std::size_t>::max() - m_growBytes)
        throw CMemoryException();
    grown = (grown + m_growBytes - 1) / m_growBytes * m_growBytes;
    if (m_owned != nullptr && m_data == m_owned.get()) {
        // In place where the allocator can (large blocks are remapped, not copied).
        auto* bigger = static_cast<std::uint8_t*>(std::realloc(m_owned.get(), grown));
        // A failed realloc leaves the old block valid and still held, so the contents survive the
        // throw. After success the old pointer is already dead, hence release, which does not free
        // it.
        if (bigger == nullptr)
            throw CMemoryException();
        (void)m_owned.release();
        m_owned.reset(bigger);
    } else {
        // The first buffer of the file's own, or the caller's buffer outgrown.
        auto* fresh = static_cast<std::uint8_t*>(std::malloc(grown));
        if (fresh == nullptr)
            throw CMemoryException();
        // From here on an outgrown caller's buffer is neither written nor freed.
        if (m_length != 0)
            std::memcpy(fresh, m_data, m_length);
        m_owned.reset(fresh);
    }
    m_data = m_owned.get();
    m_capacity = grown;
}

std::size_t CMemFile::Read(void* buffer, std::size_t count)
{
    // Tested first because the subtraction below would wrap for a position past the end.
    if (m_position >= m_length || count == 0)
        return 0;
    const std::size_t n = std::min(count, m_length - m_position);
    CopyBytes(static_cast<std::uint8_t*>(buffer), m_data + m_position, n);
    m_position += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    if (count > std::numeric_limits<std::size_t>::max() - m_position)
        throw CMemoryException();
    const std::size_t end = m_position + count;
    // Comes before any change, so a refusal to grow leaves contents, length and position as they
    // were.
    Reserve(end);
    // A write after a seek past the end leaves zeros in the gap.
    if (m_position > m_length)
        std::memset(m_data + m_length, 0, m_position - m_length);
    CopyBytes(m_data + m_position, buffer, count);
    m_position = end;
    m_length = std::max(m_length, end);
}

std::uint64_t CMemFile::Seek(std::int64_t offset, int from)
{
    std::int64_t base = 0;
    if (from == current)
        base = std::int64_t(m_position);
    else if (from == end)
        base = std::int64_t(m_length);
    else if (from != begin)
        throw CInvalidArgException();
    // With a length of 100, an offset of -101 from the end is refused, while +50 gives 150, and
    // memory is needed only once something is written there.
    if ((offset < 0 && -offset > base) ||
        (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base))
        throw CFileException(CFileException::badSeek);
    m_position = std::size_t(base + offset);
    return m_position;
}

void CMemFile::SetLength(std::uint64_t length)
{
    if (length > std::numeric_limits<std::size_t>::max())
        throw CMemoryException();
    Reserve(std::size_t(length));
    // The room may hold old bytes: cut from 10 to 4 and set to 10 again, the file shows zeros in
    // bytes 4 to 9.
    if (length > m_length)
        std::memset(m_data + m_length, 0, std::size_t(length) - m_length);
    m_length = std::size_t(length);
    m_position = std::min(m_position, m_length);
}

CMemFile::Window CMemFile::OpenReadWindow()
{
    if (m_data == nullptr || m_position >= m_length)
        return {};
    return {m_data + m_position, m_data + m_length};
}

CMemFile::Window CMemFile::OpenWriteWindow(std::size_t room)
{
    if (room > std::numeric_limits<std::size_t>::max() - m_position)
        throw CMemoryException();
    // A fixed buffer offers what is left, which may be less than room, so the user must go by the
    // window's own end.
    if (m_growBytes != 0)
        Reserve(m_position + room);
    if (m_data == nullptr || m_position >= m_capacity)
        return {};
    // What the window's user writes after a seek past the end shows zeros in the gap.
    if (m_position > m_length) {
        std::memset(m_data + m_length, 0, m_position - m_length);
        m_length = m_position;
    }
    return {m_data + m_position, m_data + m_capacity};
}

void CMemFile::CloseReadWindow(const std::uint8_t* stoppedAt)
{
    // The pointer must come from the block as it is now, so nothing may grow, attach or close the
    // file while a window is open.
    m_position = std::size_t(stoppedAt - m_data);
}

void CMemFile::CloseWriteWindow(const std::uint8_t* stoppedAt)
{
    m_position = std::size_t(stoppedAt - m_data);
    // Stopping at 40 in a file of 100 bytes leaves the length at 100; only writing past the end
    // extends it.
    m_length = std::max(m_length, m_position);
}
