#pragma once

// Memory for shapes, kept between uses. An undo step reads a whole drawing of new shapes and
// then lets go of the drawing it replaces; the next step reads its shapes into the blocks the
// last one let go, by size, instead of asking the heap for a hundred thousand blocks again
// (and touching fresh pages for them).
//
// A pool holds blocks of up to kLargestPooled bytes, each block obtained from the heap on its
// own, so that any of them may go back to the heap at any time. A block is a whole number of
// granules less the word the heap keeps before it, so that the heap's chunk for it is whole
// granules with nothing to spare (an 88-byte line takes a 96-byte chunk, not 112). It holds no
// more than its limit: past it, released blocks go straight back to the heap. Held blocks
// are poisoned for the address sanitizer, so a use of a released shape is still caught.
//
// Each thread has a pool of its own for its shapes (none once the thread is ending). Built
// with the address sanitizer, shapes use no pool: its quarantine then catches a use after
// free even where a new shape would have taken the freed block at once.

#include <array>
#include <cstddef>

class CShapePool {
public:
    static constexpr std::size_t kGranule = 16;
    // The heap's own bytes before each block it hands out.
    static constexpr std::size_t kHeapWord = sizeof(std::size_t);
    static constexpr std::size_t kLargestPooled = 1024;
    // What a thread's pool may hold: the shapes of a drawing of a few hundred thousand lines.
    static constexpr std::size_t kThreadPoolLimit = std::size_t(64) << 20;

    explicit CShapePool(std::size_t limitBytes);
    ~CShapePool();
    CShapePool(const CShapePool&) = delete;
    CShapePool& operator=(const CShapePool&) = delete;

    // A block of at least size bytes, aligned as the heap aligns; raises std::bad_alloc.
    void* Allocate(std::size_t size);
    // Takes back a block that Allocate gave out for the same size.
    void Release(void* block, std::size_t size) noexcept;
    // Hands every held block back to the heap.
    void Trim() noexcept;
    // The bytes of the blocks held for reuse.
    std::size_t GetHeldBytes() const { return m_heldBytes; }

    // The calling thread's pool for shapes; nullptr when shapes use the heap directly (under
    // the address sanitizer, or while the thread is ending).
    static CShapePool* ForThisThread() noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = (kLargestPooled + kHeapWord - 1) / kGranule + 1;

    std::array<FreeBlock*, kClasses> m_free{};
    std::size_t m_heldBytes = 0;
    std::size_t m_limitBytes;
};
