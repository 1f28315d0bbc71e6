/*
 * Answers each HTTP request it can read on loopback with the same small JSON body and does no
 * other work. The constructor binds a port and starts the threads, one coroutine accepts
 * connections, and each connection gets a coroutine that reads and answers until an error or a
 * request to close. The destructor stops the io_context and joins the threads.
 */
#include "CloudMinimalServer.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>

namespace cloudbench {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr const char* REPLY = R"({"status":"ok"})";

asio::awaitable<void> Session(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    // Kept across requests, since one read may already take in bytes of the next request.
    beast::flat_buffer buffer;
    for (;;) {
        beast::error_code ec;
        http::request<http::string_body> request;
        co_await http::async_read(stream, buffer, request,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        http::response<http::string_body> reply(http::status::ok, request.version());
        reply.set(http::field::content_type, "application/json");
        reply.keep_alive(request.keep_alive());
        reply.body() = REPLY;
        // Must follow the body, since it derives Content-Length from it.
        reply.prepare_payload();
        co_await http::async_write(stream, reply, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !reply.keep_alive()) co_return;
    }
}

asio::awaitable<void> Listen(asio::io_context& io, tcp::acceptor& acceptor) {
    for (;;) {
        beast::error_code ec;
        // Each connection on a strand of its own, as a multi-threaded server must.
        tcp::socket socket = co_await acceptor.async_accept(
            asio::make_strand(io), asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        socket.set_option(tcp::no_delay(true), ec);
        auto executor = socket.get_executor();
        asio::co_spawn(executor, Session(std::move(socket)), asio::detached);
    }
}

}  // namespace

CloudMinimalServer::CloudMinimalServer(int threadCount)
    : io(threadCount), acceptor(io, {asio::ip::make_address_v4("127.0.0.1"), 0}) {
    // The acceptor was bound to port 0, which lets the system pick a free port; this reads which
    // one it got.
    port = acceptor.local_endpoint().port();
    asio::co_spawn(io, Listen(io, acceptor), asio::detached);
    // At least one thread, or nothing would run the accept coroutine spawned above.
    for (int t = 0; t < std::max(1, threadCount); ++t) threads.emplace_back([this] { io.run(); });
}

CloudMinimalServer::~CloudMinimalServer() {
    // Makes run() return even with sessions still open; the joins then ensure that no thread uses
    // the members while they are destroyed.
    io.stop();
    for (auto& t : threads) t.join();
}

}  // namespace cloudbench
