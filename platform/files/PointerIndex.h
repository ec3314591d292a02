#pragma once

// Numbers kept by address: the archives' object maps and other lookups of many objects by
// pointer. One flat table (open addressing, linear probing) instead of a node per entry, so
// filling it with a whole drawing costs a few allocations, not one per object. Each thread
// keeps the last large table let go for the next index of its size: every undo step fills
// tables as large as the drawing, and clearing one already touched costs far less than the
// fresh pages of a new one.

#include <cstddef>
#include <cstdint>
#include <memory>

class CPointerIndex {
public:
    CPointerIndex() = default;
    ~CPointerIndex();
    CPointerIndex(CPointerIndex&& other) noexcept;
    CPointerIndex& operator=(CPointerIndex&& other) noexcept;
    CPointerIndex(const CPointerIndex&) = delete;
    CPointerIndex& operator=(const CPointerIndex&) = delete;

    // The number filed under the key, or nullptr. A null key is never filed.
    const std::uint32_t* Find(const void* key) const;
    bool Contains(const void* key) const { return Find(key) != nullptr; }
    // Files the number under the key; false (the old number kept) when the key is filed.
    bool Insert(const void* key, std::uint32_t value);
    // False when the key was not filed.
    bool Erase(const void* key);
    // Room for that many keys without growing.
    void Reserve(std::size_t count);
    void Clear();
    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

private:
    struct Slot {
        const void* key; // nullptr: free
        std::uint32_t value;
    };

    struct SpareTable;

    std::size_t Home(const void* key) const;
    void Rehash(std::size_t capacity);
    // The thread's kept table, which KeepTable fills and TakeTable empties.
    static SpareTable& ThreadSpare() noexcept;
    // A table of that capacity with every slot free: the kept one when it fits.
    static std::unique_ptr<Slot[]> TakeTable(std::size_t capacity);
    static void KeepTable(std::unique_ptr<Slot[]> slots, std::size_t capacity) noexcept;

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_capacity = 0; // a power of two, or 0
    std::size_t m_size = 0;
    int m_shift = 64;
};
