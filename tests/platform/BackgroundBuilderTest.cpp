// Also built alone under ThreadSanitizer by scripts/test-threads: keep it to the standard
// library and the test framework.

#include "platform/BackgroundBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The user-interface thread's queue: the worker posts, the test thread runs.
class CPostQueue {
public:
    void Post(std::function<void()> closure)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(closure));
        m_arrived.notify_all();
    }
    // Runs one closure; false when none came within the time.
    bool RunOne(std::chrono::seconds patience = std::chrono::seconds(30))
    {
        std::function<void()> next;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is tested before waiting, so a closure posted earlier is found at once
            // and a spurious wake-up does not end the wait.
            if (!m_arrived.wait_for(lock, patience, [&] { return !m_queue.empty(); }))
                return false;
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Run after the lock is released, since the closure may start another build and that
        // worker must be able to post meanwhile.
        next();
        return true;
    }
    std::size_t Size()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_queue;
};

// A build that holds until the test lets it finish, and counts how many run at once.
struct CGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::mutex builtMutex;
    std::vector<std::string> built;

    std::unique_ptr<std::string> Build(const std::string& key)
    {
        // Counted before the wait at the gate, so a second build started too early would be seen
        // as 2 even while both are held.
        const int now = ++running;
        int most = mostAtOnce.load();
        // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends as
        // soon as another thread has recorded a value at least as large.
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The gate is never closed again, so builds that start after Open pass straight
            // through.
            changed.wait(lock, [&] { return open; });
        }
        {
            std::lock_guard<std::mutex> lock(builtMutex);
            built.push_back(key);
        }
        --running;
        return std::make_unique<std::string>("value of " + key);
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(BackgroundBuilderTest, QuickRequestsBuildOneAtATimeAndDeliverOnlyTheNewest)
{
    CPostQueue queue;
    CGate gate;
    std::vector<std::string> delivered;
    {
        CBackgroundBuilder<std::string> builder([&](const std::string& key) { return gate.Build(key); },
                                                [&](std::function<void()> c) { queue.Post(std::move(c)); },
                                                [&](const std::string& key, std::unique_ptr<std::string> value) {
                                                    delivered.push_back(key + "=" + *value);
                                                });
        // The gate is still shut, so "a" cannot finish while the others are requested. "c" takes
        // the place of the waiting "b", which is therefore never built.
        builder.Request("a");
        builder.Request("b");
        builder.Request("c");
        EXPECT_TRUE(builder.IsBusy());
        gate.Open();
        ASSERT_TRUE(queue.RunOne()); // "a" is done: dropped, "c" starts
        EXPECT_TRUE(builder.IsBusy());
        ASSERT_TRUE(queue.RunOne());
        EXPECT_FALSE(builder.IsBusy());
        EXPECT_EQ(delivered, (std::vector<std::string>{"c=value of c"}));

        // The pending key equal to the one being built delivers it.
        builder.Request("d");
        // The worker may already have finished "d", but the builder learns of that only when
        // RunOne runs the closure. One build and one closure therefore serve both requests.
        builder.Request("d");
        ASSERT_TRUE(queue.RunOne());
        EXPECT_EQ(delivered.back(), "d=value of d");
    }
    // Read after the builder has gone and its worker has ended, so the list of built keys needs no
    // lock here.
    EXPECT_EQ(gate.mostAtOnce.load(), 1);
    EXPECT_EQ(gate.built, (std::vector<std::string>{"a", "c", "d"}));
}

TEST(BackgroundBuilderTest, AFailedBuildDeliversNothingAndADestroyedBuilderIgnoresItsWorker)
{
    // Both outlive the builder, because its callbacks refer to them and a posted closure can
    // remain in the queue after it.
    CPostQueue queue;
    std::vector<std::string> delivered;
    {
        CBackgroundBuilder<std::string> builder(
            [](const std::string& key) -> std::unique_ptr<std::string> {
                if (key == "bad")
                    throw std::runtime_error("unreadable");
                return std::make_unique<std::string>(key);
            },
            [&](std::function<void()> c) { queue.Post(std::move(c)); },
            [&](const std::string& key, std::unique_ptr<std::string> value) {
                // A build that throws still reaches this callback, with a null value, which is why
                // the pointer is tested before use.
                delivered.push_back(value ? *value : key + " failed");
            });
        builder.Request("bad");
        ASSERT_TRUE(queue.RunOne());
        builder.Request("late");
    } // waits for the worker of "late"
    // The closure for "late" was queued before the destructor returned, so a short wait is enough.
    // Running it must add nothing to the deliveries.
    ASSERT_TRUE(queue.RunOne(std::chrono::seconds(1)));
    EXPECT_EQ(delivered, (std::vector<std::string>{"bad failed"}));
    EXPECT_EQ(queue.Size(), 0u);
}

} // namespace
