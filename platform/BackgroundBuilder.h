#pragma once

// Builds a value for a key (a folder to read, say, or a list of pictures to scale) on one worker thread while the user-interface
// thread goes on, and hands the finished value back to the user-interface thread.
//
// Only the user-interface thread calls Request and IsBusy and receives the value. The worker
// builds a value of its own and touches nothing shared: the finished value travels inside the
// closure given to `post`, which must run it later on the user-interface thread (a queued event).
// At most one worker runs: a request while one builds only replaces the pending key, and when the
// build finishes the value is delivered if no other key is pending, otherwise dropped and the
// newest key built (keys compare with ==). The destructor waits for a running worker; its closure then does nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

template <class T, class Key = std::string> class CBackgroundBuilder {
public:
    using Build = std::function<std::unique_ptr<T>(const Key& key)>;
    // Queues the closure to run on the user-interface thread; called on the worker.
    using Post = std::function<void(std::function<void()>)>;
    using Deliver = std::function<void(const Key& key, std::unique_ptr<T> value)>;

    CBackgroundBuilder(Build build, Post post, Deliver deliver)
        : m_build(std::move(build)), m_post(std::move(post)), m_deliver(std::move(deliver))
    {
    }
    ~CBackgroundBuilder()
    {
        m_alive.reset();
        if (m_thread.joinable())
            m_thread.join();
    }
    CBackgroundBuilder(const CBackgroundBuilder&) = delete;
    CBackgroundBuilder& operator=(const CBackgroundBuilder&) = delete;

    void Request(const Key& key)
    {
        if (m_busy) {
            m_next = key;
            return;
        }
        Start(key);
    }
    // A worker has been started and its value not yet received.
    bool IsBusy() const { return m_busy; }

private:
    using Slot = std::shared_ptr<std::unique_ptr<T>>;

    void Start(const Key& key)
    {
        if (m_thread.joinable())
            m_thread.join();
        m_busy = true;
        m_next.reset();
        std::weak_ptr<int> alive = m_alive;
        // The worker gets copies of everything it uses; `this` is only used back on the
        // user-interface thread, after `alive` has been checked there.
        m_thread = std::thread([build = m_build, post = m_post, key, alive, self = this] {
            Slot slot = std::make_shared<std::unique_ptr<T>>();
            try {
                *slot = build(key);
            } catch (...) {
                slot->reset();
            }
            post([alive, self, key, slot] {
                if (alive.lock())
                    self->Finished(key, std::move(*slot));
            });
        });
    }

    void Finished(const Key& key, std::unique_ptr<T> value)
    {
        if (m_thread.joinable())
            m_thread.join();
        m_busy = false;
        if (m_next && !(*m_next == key)) {
            const Key next = *m_next;
            value.reset();
            Start(next);
            return;
        }
        m_next.reset();
        m_deliver(key, std::move(value));
    }

    Build m_build;
    Post m_post;
    Deliver m_deliver;
    std::thread m_thread;
    bool m_busy = false;
    std::optional<Key> m_next;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
