/// A token bucket per key (a verified player id, or a peer address).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace cloudserver {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    /// `perSecond` refill, up to `burst` requests at once.
    RateLimiter(double perSecond, double burst) : perSecond(perSecond), burst(burst) {}
    /// Takes one request from `key`'s bucket; false when it is empty.
    bool Allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    static constexpr size_t MAX_KEYS = 100000;
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    std::mutex mutex;
    double perSecond;
    double burst;
    std::unordered_map<std::string, Bucket> buckets;
};

}  // namespace cloudserver
