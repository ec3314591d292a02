/*
 * Recycles memory blocks through one free list per size class, the link to the next block being
 * kept in the released block's own first bytes. Allocate and Release both derive the class from
 * the size, so a block must come back with the size it was asked for. The pool has no locking;
 * shapes reach it through a per-thread instance.
 */
#include "shapes/ShapePool.h"

#include <new>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#define ZANDREL_POOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define ZANDREL_POOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define ZANDREL_POOL_POISON(block, size) ((void)(block), (void)(size))
#define ZANDREL_POOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// The class of a pooled size, and the bytes of its blocks: a class's blocks and the heap's
// word before each fill whole granules.
std::size_t PoolClassOf(std::size_t size)
{
    // With an 8-byte heap word, 88 bytes give class 5, whose blocks are 6 x 16 - 8 = 88 bytes; 89
    // bytes go to class 6, with 104.
    return (size + CShapePool::kHeapWord - 1) / CShapePool::kGranule;
}

std::size_t PoolClassBytes(std::size_t poolClass)
{
    return (poolClass + 1) * CShapePool::kGranule - CShapePool::kHeapWord;
}

// Set as the thread's pool goes: shapes deleted later in the thread's ending (by other
// thread-local objects) go straight back to the heap.
thread_local bool t_shapePoolEnded = false;

struct ThreadShapePool {
    CShapePool pool{CShapePool::kThreadPoolLimit};
    ThreadShapePool() = default;
    ThreadShapePool(const ThreadShapePool&) = delete;
    ThreadShapePool& operator=(const ThreadShapePool&) = delete;
    // This body runs before the pool member is destroyed, so the flag is already set when the pool
    // trims itself.
    ~ThreadShapePool() { t_shapePoolEnded = true; }
};

} // namespace

CShapePool::CShapePool(std::size_t limitBytes) : m_limitBytes(limitBytes)
{
}

CShapePool::~CShapePool()
{
    Trim();
}

void* CShapePool::Allocate(std::size_t size)
{
    if (size > kLargestPooled)
        return ::operator new(size);
    const std::size_t poolClass = PoolClassOf(size);
    const std::size_t bytes = PoolClassBytes(poolClass);
    FreeBlock* block = m_free[poolClass];
    if (block == nullptr)
        return ::operator new(bytes);
    // Must precede the read of block->next, which lies in the poisoned memory.
    ZANDREL_POOL_UNPOISON(block, bytes);
    m_free[poolClass] = block->next;
    m_heldBytes -= bytes;
    return block;
}

void CShapePool::Release(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > kLargestPooled) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t poolClass = PoolClassOf(size);
    const std::size_t bytes = PoolClassBytes(poolClass);
    // The block goes back with its class size, the size Allocate obtained it with, not the
    // caller's.
    if (m_heldBytes + bytes > m_limitBytes) {
        ::operator delete(block, bytes);
        return;
    }
    auto* freeBlock = static_cast<FreeBlock*>(block);
    freeBlock->next = m_free[poolClass];
    m_free[poolClass] = freeBlock;
    m_heldBytes += bytes;
    // Poisoned last, since the link has to be written first.
    ZANDREL_POOL_POISON(block, bytes);
}

void CShapePool::Trim() noexcept
{
    for (std::size_t poolClass = 0; poolClass < kClasses; ++poolClass) {
        const std::size_t bytes = PoolClassBytes(poolClass);
        while (FreeBlock* block = m_free[poolClass]) {
            ZANDREL_POOL_UNPOISON(block, bytes);
            m_free[poolClass] = block->next;
            ::operator delete(block, bytes);
        }
    }
    m_heldBytes = 0;
}

CShapePool* CShapePool::ForThisThread() noexcept
{
#ifdef __SANITIZE_ADDRESS__
    return nullptr;
#else
    // Tested before the thread-local pool is touched, as it may already be destroyed.
    if (t_shapePoolEnded)
        return nullptr;
    thread_local ThreadShapePool pool;
    return &pool.pool;
#endif
}
