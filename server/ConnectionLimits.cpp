/*
 * Keeps the connection counts under one mutex, so no other thread can act between a check and its
 * increment.
 */
#include "server/ConnectionLimits.h"

namespace cloudserver {

bool ConnectionLimits::TryOpen(const std::string& address) {
    std::lock_guard lock(mutex);
    // perAddress is tested here, before byAddress[address] could leave an entry at zero.
    if (open >= total || perAddress <= 0) return false;
    int& fromAddress = byAddress[address];
    if (fromAddress >= perAddress) return false;
    ++fromAddress;
    ++open;
    return true;
}

void ConnectionLimits::Close(const std::string& address) {
    std::lock_guard lock(mutex);
    auto it = byAddress.find(address);
    if (it == byAddress.end()) return;
    --open;
    // Erased at zero, so the map holds only addresses with open connections.
    if (--it->second == 0) byAddress.erase(it);
}

}  // namespace cloudserver
