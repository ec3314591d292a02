#include "platform/files/PointerIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Addresses as objects of one size lie in memory, where only a few middle bits differ.
const void* Address(std::size_t i, std::size_t stride)
{
    return reinterpret_cast<const void*>(std::uintptr_t(0x7f0000100000) + i * stride);
}

} // namespace

// Random inserts, erases and lookups against a standard map: erasing from the middle of long
// probe runs (dense keys, small tables) must never hide a key behind the hole.
TEST(PointerIndexTest, AgreesWithAStandardMapUnderInsertsAndErases)
{
    for (const std::size_t stride : {std::size_t(8), std::size_t(64), std::size_t(4096)}) {
        SCOPED_TRACE(stride);
        std::mt19937 random{unsigned(stride)};
        CPointerIndex index;
        std::unordered_map<const void*, std::uint32_t> model;
        constexpr std::size_t kKeys = 3000;
        for (std::uint32_t step = 0; step < 60000; ++step) {
            const void* key = Address(random() % kKeys, stride);
            switch (random() % 3) {
            case 0:
                EXPECT_EQ(index.Insert(key, step), model.emplace(key, step).second);
                break;
            case 1:
                EXPECT_EQ(index.Erase(key), model.erase(key) == 1);
                break;
            default: {
                const std::uint32_t* found = index.Find(key);
                const auto it = model.find(key);
                ASSERT_EQ(found != nullptr, it != model.end());
                if (found != nullptr) {
                    EXPECT_EQ(*found, it->second);
                }
            }
            }
        }
        EXPECT_EQ(index.Size(), model.size());
        for (const auto& [key, value] : model) {
            const std::uint32_t* found = index.Find(key);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, value);
        }
    }
}

TEST(PointerIndexTest, NullReserveClearAndMove)
{
    CPointerIndex index;
    EXPECT_EQ(index.Find(nullptr), nullptr);
    EXPECT_FALSE(index.Insert(nullptr, 1));
    EXPECT_FALSE(index.Erase(Address(1, 8)));
    EXPECT_TRUE(index.Empty());

    index.Reserve(1000);
    for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_TRUE(index.Insert(Address(i, 48), std::uint32_t(i)));
    EXPECT_FALSE(index.Insert(Address(7, 48), 99));
    EXPECT_EQ(*index.Find(Address(7, 48)), 7u);

    CPointerIndex moved(std::move(index));
    EXPECT_EQ(moved.Size(), 1000u);
    EXPECT_TRUE(moved.Contains(Address(999, 48)));
    moved.Clear();
    EXPECT_FALSE(moved.Contains(Address(999, 48)));
    EXPECT_TRUE(moved.Insert(Address(999, 48), 3));
}

// A large table let go (by an index going, cleared or assigned over) is kept for the next
// index of its size, which must start empty all the same.
TEST(PointerIndexTest, AKeptTableStartsEmpty)
{
    constexpr std::size_t kKeys = 5000;
    const auto fill = [](CPointerIndex& index, std::size_t stride) {
        index.Reserve(kKeys);
        for (std::size_t i = 0; i < kKeys; ++i)
            index.Insert(Address(i, stride), std::uint32_t(i));
    };
    const auto expectEmptyAndUsable = [](CPointerIndex& index) {
        index.Reserve(kKeys);
        EXPECT_TRUE(index.Empty());
        for (std::size_t i = 0; i < kKeys; ++i)
            ASSERT_FALSE(index.Contains(Address(i, 64))) << i;
        for (std::size_t i = 0; i < kKeys; i += 2)
            ASSERT_TRUE(index.Insert(Address(i, 64), std::uint32_t(i + 1)));
        for (std::size_t i = 0; i < kKeys; ++i) {
            const std::uint32_t* found = index.Find(Address(i, 64));
            ASSERT_EQ(found != nullptr, i % 2 == 0) << i;
            if (found != nullptr) {
                EXPECT_EQ(*found, i + 1);
            }
        }
    };
    {
        CPointerIndex gone;
        fill(gone, 64);
    }
    CPointerIndex afterGone;
    expectEmptyAndUsable(afterGone);

    afterGone.Clear();
    CPointerIndex afterClear;
    expectEmptyAndUsable(afterClear);

    CPointerIndex replaced;
    fill(replaced, 64);
    replaced = CPointerIndex();
    EXPECT_TRUE(replaced.Empty());
    CPointerIndex afterAssign;
    expectEmptyAndUsable(afterAssign);
}
