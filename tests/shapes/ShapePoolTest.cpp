// The shape pool: released blocks come back for the next shape of their size class, the pool
// holds no more than its limit, large blocks and the pool's end go to the heap, and a held
// block stays poisoned for the address sanitizer until it is handed out again.

#include "shapes/ShapePool.h"
#include "shapes/QVLineShape.h"

#include <gtest/gtest.h>

#include <cstring>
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
    std::memset(a, 0xAB, 256); // the whole class's bytes are the block's
    pool.Release(a, 250);
    pool.Release(b, 250);
    EXPECT_EQ(pool.GetHeldBytes(), 512u);
    // 241..256 bytes share a class; another class does not take them.
    void* other = pool.Allocate(300);
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    EXPECT_EQ(pool.Allocate(256), b);
    EXPECT_EQ(pool.Allocate(241), a);
    EXPECT_EQ(pool.GetHeldBytes(), 0u);
    pool.Release(other, 300);
    pool.Release(a, 241);
    pool.Release(b, 256);
}

TEST(ShapePoolTest, HoldsNoMoreThanItsLimitAndNothingLargerThanItsLargestClass)
{
    CShapePool pool(2 * 64);
    void* blocks[3] = {pool.Allocate(64), pool.Allocate(64), pool.Allocate(64)};
    for (void* block : blocks)
        pool.Release(block, 64);
    EXPECT_EQ(pool.GetHeldBytes(), 128u);

    void* large = pool.Allocate(CShapePool::kLargestPooled + 1);
    pool.Release(large, CShapePool::kLargestPooled + 1);
    EXPECT_EQ(pool.GetHeldBytes(), 128u);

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
    EXPECT_TRUE(__asan_address_is_poisoned(block + 111));
    EXPECT_EQ(pool.Allocate(100), block);
    EXPECT_FALSE(__asan_address_is_poisoned(block));
    EXPECT_FALSE(__asan_address_is_poisoned(block + 111));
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
