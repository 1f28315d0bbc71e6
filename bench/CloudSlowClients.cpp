#include "CloudSlowClients.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace cloudbench {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr auto RETRY = std::chrono::milliseconds(50);
constexpr std::string_view HEALTH = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// A request whose last header never ends.
constexpr std::string_view UNFINISHED = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Wait: ";

struct Target {
    tcp::endpoint server;
    asio::ip::address from;
};

asio::awaitable<void> Sleep(std::chrono::milliseconds howLong) {
    asio::steady_timer timer(co_await asio::this_coro::executor, howLong);
    error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
}

asio::awaitable<bool> Open(tcp::socket& socket, const Target& target) {
    error_code ec;
    socket.open(tcp::v4(), ec);
    if (!ec) socket.bind({target.from, 0}, ec);
    if (!ec)
        co_await socket.async_connect(target.server, asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

// One request answered, then nothing until the server closes the connection.
asio::awaitable<void> Idle(Target target, std::atomic<int>& open, std::atomic<long>& dropped) {
    for (;;) {
        tcp::socket socket(co_await asio::this_coro::executor);
        if (co_await Open(socket, target)) {
            ++open;
            error_code ec;
            co_await asio::async_write(socket, asio::buffer(HEALTH),
                                       asio::redirect_error(asio::use_awaitable, ec));
            char sink[512];
            while (!ec) {
                co_await socket.async_read_some(asio::buffer(sink),
                                                asio::redirect_error(asio::use_awaitable, ec));
            }
            --open;
        }
        ++dropped;
        co_await Sleep(RETRY);
    }
}

asio::awaitable<void> Trickle(Target target, std::chrono::milliseconds interval,
                              std::atomic<int>& open, std::atomic<long>& dropped) {
    for (;;) {
        tcp::socket socket(co_await asio::this_coro::executor);
        if (co_await Open(socket, target)) {
            ++open;
            error_code ec;
            for (size_t sent = 0; !ec; ++sent) {
                const char byte = sent < UNFINISHED.size() ? UNFINISHED[sent] : 'w';
                co_await asio::async_write(socket, asio::buffer(&byte, 1),
                                           asio::redirect_error(asio::use_awaitable, ec));
                if (!ec) co_await Sleep(interval);
            }
            --open;
        }
        ++dropped;
        co_await Sleep(RETRY);
    }
}

}  // namespace

CloudSlowClients::CloudSlowClients(int port, const std::string& from, int idle, int trickling,
                                   std::chrono::milliseconds interval) {
    const Target target{{asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                        asio::ip::make_address(from)};
    for (int i = 0; i < idle; ++i) {
        asio::co_spawn(io, Idle(target, openIdle, dropped), asio::detached);
    }
    for (int i = 0; i < trickling; ++i) {
        asio::co_spawn(io, Trickle(target, interval, openTrickling, dropped), asio::detached);
    }
    thread = std::thread([this] { io.run(); });
}

CloudSlowClients::~CloudSlowClients() {
    io.stop();
    thread.join();
}

}  // namespace cloudbench
