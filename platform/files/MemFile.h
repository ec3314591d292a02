#pragma once

// A file whose bytes live in memory: deep copies, undo snapshots, clipboard payloads and
// settings groups are archives over one. The buffer grows in steps of the grow size (1024
// by default; at least doubling, so large snapshots are not copied over and over).
// Attach lends the file a caller's buffer to read, or to overwrite in place.

#include "platform/files/File.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class CMemFile : public CFile {
public:
    explicit CMemFile(std::size_t growBytes = 1024);
    // Same as Attach.
    CMemFile(std::uint8_t* buffer, std::size_t size, std::size_t growBytes = 0);
    ~CMemFile() override = default;

    // Uses the caller's buffer, which stays the caller's. With growBytes 0 the file holds
    // the buffer's bytes and cannot grow past them (writing past the end raises
    // CMemoryException). Otherwise the file starts empty, and grows into a buffer of its own
    // once the caller's is full.
    void Attach(std::uint8_t* buffer, std::size_t size, std::size_t growBytes = 0);
    // Hands out the file's bytes (its length, not its capacity) and leaves it empty.
    std::vector<std::uint8_t> Detach();
    // The bytes the file holds now (GetLength() of them).
    const std::uint8_t* GetData() const { return m_data; }
    // The bytes the file's buffer has room for: what it holds in memory.
    std::size_t GetBufferSize() const { return m_capacity; }

    // Direct access for an archive that moves a few bytes at a time, so that each value costs
    // a copy rather than a call. A window covers the buffer from the position: up to the
    // length for reading, up to the capacity for writing (at least `room` bytes where the
    // file can grow; a caller's fixed buffer gives what it has). Nothing else may use the
    // file while a window is open; closing it moves the position to where the window's user
    // stopped (and, for writing, the length with it).
    struct Window {
        std::uint8_t* position = nullptr;
        std::uint8_t* end = nullptr;
    };
    Window OpenReadWindow();
    Window OpenWriteWindow(std::size_t room);
    void CloseReadWindow(const std::uint8_t* stoppedAt);
    void CloseWriteWindow(const std::uint8_t* stoppedAt);

    bool Open(const std::string& path, unsigned openFlags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, int from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t length) override;
    void Flush() override {}

private:
    void Reserve(std::size_t capacity);

    struct FreeBytes {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    // Storage once the file has its own buffer. Grown with realloc and never cleared: a large
    // snapshot is written once, so filling it with zeros first would cost as much again.
    std::unique_ptr<std::uint8_t, FreeBytes> m_owned;
    std::uint8_t* m_data = nullptr; // m_owned or the attached buffer
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    std::size_t m_growBytes;
};
