/*
 * Decides per key whether a request may pass: a bucket refills with elapsed time, and each allowed
 * request takes one token, all under one mutex.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace lserver {

bool RateLimiter::Allow(const std::string& key) { return Allow(key, std::chrono::steady_clock::now()); }

bool RateLimiter::Allow(const std::string& key, std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Full buckets carry no information: drop them now and then so the table stays small.
    if (now - lastSweep_ > std::chrono::seconds(60)) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double secs = std::chrono::duration<double>(now - it->second.last).count();
            it = (it->second.tokens + secs * rate_ >= burst_) ? buckets_.erase(it) : std::next(it);
        }
        lastSweep_ = now;
    }
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double secs = std::chrono::duration<double>(now - b.last).count();
        // Refill is capped at the burst. With rate 2 and burst 5, a bucket at 1 token reaches 4
        // after 1.5 seconds and stops at 5 after 2.
        b.tokens = std::min(burst_, b.tokens + secs * rate_);
        b.last = now;
    }
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace lserver
