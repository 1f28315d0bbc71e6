/// Connections that hold a server's attention without finishing anything, from one address:
/// idle keep-alive connections that made one request and wait, and connections that trickle an
/// unfinished request a byte at a time. Each is opened again when the server drops it.
#pragma once

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace cloudbench {

class CloudSlowClients {
public:
    /// Connects from `from` (a loopback address) to 127.0.0.1:`port`; a trickling connection
    /// sends a byte every `interval`.
    CloudSlowClients(int port, const std::string& from, int idle, int trickling,
                     std::chrono::milliseconds interval);
    ~CloudSlowClients();
    CloudSlowClients(const CloudSlowClients&) = delete;

    int OpenIdle() const { return openIdle; }
    int OpenTrickling() const { return openTrickling; }
    /// How often the server dropped (or refused) one of them so far.
    long Dropped() const { return dropped; }

private:
    boost::asio::io_context io;
    std::atomic<int> openIdle{0};
    std::atomic<int> openTrickling{0};
    std::atomic<long> dropped{0};
    std::thread thread;
};

}  // namespace cloudbench
