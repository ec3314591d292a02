// The shape pool: released blocks come back for the next shape of their size class, the pool
// holds no more than its limit, large blocks and the pool's end go to the heap, and a held
// block stays poisoned for the address sanitizer until it is handed out again.

#include "shapes/ShapePool.h"
#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <utility>
#include <thread>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

namespace {

TEST(ShapePoolTest, ReusesReleasedBlocksOfTheSameSizeClassLastInFirstOut)
{
    CShapePool pool(1 << 20);
    void* a = pool.Allocate(250);
    void* b = pool.Allocate(250);
    std::memset(a, 0xAB, 264); // the whole class's bytes are the block's
    pool.Release(a, 250);
    pool.Release(b, 250);
    EXPECT_EQ(pool.GetHeldBytes(), 528u);
    // 249..264 bytes share a class (with the heap's word, 272 bytes: 17 granules); the
    // classes on either side do not take them.
    void* other = pool.Allocate(265);
    void* smaller = pool.Allocate(248);
    for (void* block : {other, smaller}) {
        EXPECT_NE(block, a);
        EXPECT_NE(block, b);
    }
    EXPECT_EQ(pool.Allocate(264), b);
    EXPECT_EQ(pool.Allocate(249), a);
    EXPECT_EQ(pool.GetHeldBytes(), 0u);
    pool.Release(other, 265);
    pool.Release(smaller, 248);
    pool.Release(a, 249);
    pool.Release(b, 264);
}

TEST(ShapePoolTest, ABlockTakesAHeapChunkWithNothingToSpare)
{
    // A line shape's 88 bytes take an 88-byte block, which with the heap's word before it
    // fills six granules; a size one past a class takes the next one.
    CShapePool pool(0);
    for (const auto& [size, blockBytes] : {std::pair<std::size_t, std::size_t>{88, 88}, {89, 104}, {20, 24},
                                           {352, 360}, {CShapePool::kLargestPooled, 1032}}) {
        void* block = pool.Allocate(size);
        EXPECT_EQ(malloc_usable_size(block), blockBytes) << size;
        pool.Release(block, size);
    }
}

TEST(ShapePoolTest, HoldsNoMoreThanItsLimitAndNothingLargerThanItsLargestClass)
{
    CShapePool pool(2 * 56);
    void* blocks[3] = {pool.Allocate(56), pool.Allocate(56), pool.Allocate(56)};
    for (void* block : blocks)
        pool.Release(block, 56);
    EXPECT_EQ(pool.GetHeldBytes(), 112u);

    void* largest = pool.Allocate(CShapePool::kLargestPooled);
    void* large = pool.Allocate(CShapePool::kLargestPooled + 1);
    pool.Release(large, CShapePool::kLargestPooled + 1);
    EXPECT_EQ(pool.GetHeldBytes(), 112u);
    pool.Release(largest, CShapePool::kLargestPooled); // past the limit: back to the heap
    EXPECT_EQ(pool.GetHeldBytes(), 112u);

    pool.Trim();
    EXPECT_EQ(pool.GetHeldBytes(), 0u);
    // The sanitizer's leak check at exit shows that trimmed and dropped blocks went back.
}

#ifdef __SANITIZE_ADDRESS__
TEST(ShapePoolTest, AHeldBlockIsPoisonedUntilItIsHandedOutAgain)
{
    CShapePool pool(1 << 20);
    auto* block = static_cast<char*>(pool.Allocate(100));
    pool.Release(block, 100);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
    EXPECT_TRUE(__asan_address_is_poisoned(block + 103));
    EXPECT_EQ(pool.Allocate(100), block);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 103));
    pool.Release(block, 100);
}
#endif

// Shapes made on one thread may be deleted on another, and a thread's held blocks go back to
// the heap as the thread ends.
TEST(ShapePoolTest, ShapesCrossThreadsAndOutliveTheirThreadsPool)
{
    CQVLineShape* made = nullptr;
    std::thread([&] {
        made = new CQVLineShape;
        delete new CQVLineShape; // held by the thread's pool until the thread ends
    }).join();
    ASSERT_NE(made, nullptr);
    delete made;
    std::thread([] {
        auto* line = new CQVLineShape;
        delete line;
        delete new CQVLineShape;
    }).join();
}

} // namespace
