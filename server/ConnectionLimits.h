/// Counts open connections, overall and per peer address, against their caps.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace cloudserver {

class ConnectionLimits {
public:
    ConnectionLimits(int total, int perAddress) : total(total), perAddress(perAddress) {}
    /// Counts one more connection from `address`; false (and nothing counted) over a cap.
    bool TryOpen(const std::string& address);
    /// Ends a connection TryOpen counted.
    void Close(const std::string& address);

private:
    std::mutex mutex;
    int total;
    int perAddress;
    int open = 0;
    std::unordered_map<std::string, int> byAddress;
};

}  // namespace cloudserver
