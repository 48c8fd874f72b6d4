// Token buckets by key (a player or an address). Each server process keeps its own; behind one
// address several processes together allow a few times the rate, which is what a flood guard
// needs, while every stored thing lives in the database.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lserver {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : rate_(perSecond), burst_(burst) {}
    // True when the key may make one more request now.
    bool Allow(const std::string& key);
    bool Allow(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::chrono::steady_clock::time_point lastSweep_{};
};

}  // namespace lserver
