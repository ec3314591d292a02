#pragma once

// The memory file of an undo snapshot. Its buffer comes from the few that the thread keeps
// from snapshots let go of (the redo part of the history cut by an edit, a dropped pending
// snapshot): every step of a large drawing writes a snapshot of nearly the size of the last
// one, and a buffer already touched costs far less than the fresh pages of a new one.
//
// A filed snapshot holds no more memory than a quarter beyond its bytes (IsSnug); one that
// holds more is copied into a snug file before it is filed.

#include "platform/files/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CSnapshotFile : public CMemFile {
public:
    // An empty file with room for `room` bytes before it grows: a kept buffer of between
    // `room` and a quarter more when the thread has one, else a new one of `room` bytes.
    explicit CSnapshotFile(std::size_t room);
    ~CSnapshotFile() override;
    CSnapshotFile(const CSnapshotFile&) = delete;
    CSnapshotFile& operator=(const CSnapshotFile&) = delete;

    // Whether the file's buffer is at most a quarter larger than its bytes.
    static bool IsSnug(const CMemFile& file);
    // The file itself when snug, else a snug copy of its bytes.
    static std::unique_ptr<CMemFile> Snug(std::unique_ptr<CMemFile> file);
    // Frees the buffers the thread keeps (when the history they served is gone).
    static void ReleaseKeptBuffers() noexcept;

private:
    std::uint8_t* m_buffer = nullptr; // from malloc; the file's own until it outgrows it
    std::size_t m_bufferSize = 0;
};
