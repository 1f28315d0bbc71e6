/// The least an HTTP server on our stack can do: Boost.Beast on Boost.Asio coroutines answering
/// every request with one small fixed JSON, on loopback. What the leaderboard server is measured
/// against.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <thread>
#include <vector>

namespace cloudbench {

class CloudMinimalServer {
public:
    /// Listens on an ephemeral port of 127.0.0.1, served by `threads` threads.
    explicit CloudMinimalServer(int threads);
    ~CloudMinimalServer();
    CloudMinimalServer(const CloudMinimalServer&) = delete;

    int Port() const { return port; }

private:
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    int port = -1;
    std::vector<std::thread> threads;
};

}  // namespace cloudbench
