/*
 * Refills a key's bucket by the time since its last call, then takes one request from it, all
 * under one lock.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace cloudserver {

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex);
    auto it = buckets.find(key);
    if (it == buckets.end()) {
        // Full buckets carry no state worth keeping: forget them before memory grows.
        if (buckets.size() >= MAX_KEYS) {
            std::erase_if(buckets, [&](const auto& entry) {
                const double idle = std::chrono::duration<double>(now - entry.second.last).count();
                return entry.second.tokens + idle * perSecond >= burst;
            });
        }
        it = buckets.emplace(key, Bucket{burst, now}).first;
    }
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At 20 per second and a burst of 40, an empty bucket holds 10 after half a second. A `now`
    // read before another thread's update may be older than `last`, hence the zero floor.
    b.tokens = std::min(burst, b.tokens + std::max(0.0, elapsed) * perSecond);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

}  // namespace cloudserver
