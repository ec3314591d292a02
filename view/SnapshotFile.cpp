#include "view/SnapshotFile.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A snapshot file grows in large steps once it outgrows its buffer.
constexpr std::size_t kSnapshotFileGrowth = 0x40000;
// Smaller buffers are cheap to allocate afresh.
constexpr std::size_t kMinKeptBuffer = 0x10000;
// An edit cuts off the redo snapshot and the one it would restore: both come back as the
// edit's snapshot and, on the next Undo, the redo snapshot.
constexpr int kKeptBuffers = 2;

struct KeptBuffer {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Most recently kept first.
struct KeptBuffers {
    KeptBuffer buffers[kKeptBuffers];

    ~KeptBuffers() { Release(); }
    void Release() noexcept
    {
        for (KeptBuffer& kept : buffers) {
            std::free(kept.data);
            kept = {};
        }
    }
};

KeptBuffers& ThreadKeptBuffers() noexcept
{
    thread_local KeptBuffers kept;
    return kept;
}

std::size_t SnugLimit(std::size_t length)
{
    return length + length / 4;
}

// The smallest kept buffer of between `room` bytes and a quarter more, taken from the pool.
KeptBuffer TakeKeptBuffer(std::size_t room)
{
    KeptBuffers& kept = ThreadKeptBuffers();
    int best = -1;
    for (int i = 0; i < kKeptBuffers; ++i) {
        const KeptBuffer& buffer = kept.buffers[i];
        if (buffer.data != nullptr && buffer.size >= room && buffer.size <= SnugLimit(room) &&
            (best < 0 || buffer.size < kept.buffers[best].size))
            best = i;
    }
    if (best < 0)
        return {};
    const KeptBuffer taken = kept.buffers[best];
    for (int i = best; i + 1 < kKeptBuffers; ++i)
        kept.buffers[i] = kept.buffers[i + 1];
    kept.buffers[kKeptBuffers - 1] = {};
    return taken;
}

void KeepBuffer(KeptBuffer buffer) noexcept
{
    if (buffer.data == nullptr)
        return;
    if (buffer.size < kMinKeptBuffer) {
        std::free(buffer.data);
        return;
    }
    KeptBuffers& kept = ThreadKeptBuffers();
    std::free(kept.buffers[kKeptBuffers - 1].data);
    for (int i = kKeptBuffers - 1; i > 0; --i)
        kept.buffers[i] = kept.buffers[i - 1];
    kept.buffers[0] = buffer;
}

} // namespace

CSnapshotFile::CSnapshotFile(std::size_t room) : CMemFile(kSnapshotFileGrowth)
{
    room = std::max<std::size_t>(room, 1);
    KeptBuffer buffer = TakeKeptBuffer(room);
    if (buffer.data == nullptr) {
        buffer.data = static_cast<std::uint8_t*>(std::malloc(room));
        if (buffer.data == nullptr)
            throw CMemoryException();
        buffer.size = room;
    }
    m_buffer = buffer.data;
    m_bufferSize = buffer.size;
    // Written from the start; a snapshot larger than the buffer moves to one of the file's own.
    Attach(m_buffer, m_bufferSize, kSnapshotFileGrowth);
}

CSnapshotFile::~CSnapshotFile()
{
    Abort();
    KeepBuffer({m_buffer, m_bufferSize});
}

bool CSnapshotFile::IsSnug(const CMemFile& file)
{
    return file.GetBufferSize() <= SnugLimit(std::size_t(file.GetLength()));
}

std::unique_ptr<CMemFile> CSnapshotFile::Snug(std::unique_ptr<CMemFile> file)
{
    if (IsSnug(*file))
        return file;
    const std::size_t length = std::size_t(file->GetLength());
    auto snug = std::make_unique<CSnapshotFile>(length);
    snug->Write(file->GetData(), length);
    return snug;
}

void CSnapshotFile::ReleaseKeptBuffers() noexcept
{
    ThreadKeptBuffers().Release();
}
