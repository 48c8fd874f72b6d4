// A pool of database connections handed out in the order they were asked for. A plain
// condition variable lets a newly arriving request take a connection that was freed for a
// sleeper that has just been woken; under load a few requests then wait for hundreds of
// milliseconds. Here a freed connection goes straight to the oldest waiter.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace lserver {

template <class T>
class FifoPool {
public:
    void Add(T item) {
        std::lock_guard lock(mutex_);
        Give(item);
    }

    T Take() {
        std::unique_lock lock(mutex_);
        if (!free_.empty() && waiters_.empty()) {
            T item = free_.back();
            free_.pop_back();
            return item;
        }
        Waiter me;
        waiters_.push_back(&me);
        me.wake.wait(lock, [&] { return me.given; });
        return me.item;
    }

    void Return(T item) {
        std::unique_lock lock(mutex_);
        Give(item);
    }

private:
    struct Waiter {
        std::condition_variable wake;
        T item{};
        bool given = false;
    };

    // Called with the mutex held. The waiter is notified under the lock: it owns its
    // condition variable on its stack and may return as soon as it sees `given`.
    void Give(T item) {
        if (waiters_.empty()) {
            free_.push_back(item);
            return;
        }
        Waiter* w = waiters_.front();
        waiters_.pop_front();
        w->item = item;
        w->given = true;
        w->wake.notify_one();
    }

    std::mutex mutex_;
    std::vector<T> free_;
    std::deque<Waiter*> waiters_;
};

}  // namespace lserver
