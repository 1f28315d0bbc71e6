/*
 * Accepts loopback connections on one thread and serves each on a thread of its own: one request
 * is read and recorded, the handler answers through an Exchange, and the socket is closed when it
 * returns. The mutex guards the recorded requests and the list of open sockets, and the stopping
 * flag is set under it. Shutdown depends on order: set the flag, shut the sockets down, wake the
 * pauses, join the acceptor, then join the connections.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace cloudtest {

namespace {

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The request line and headers, then as much body as Content-Length says; false when the
// client went away first.
bool ReadRequest(int fd, SeenRequest& out) {
    std::string data;
    size_t headerEnd = std::string::npos;
    char buffer[4096];
    // The search covers all the data received so far, so a blank line split between two reads is
    // still found.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed and a negative value is an error. The size is tested before
        // appending, so a head without an end is given up soon after 64 KiB.
        if (n <= 0 || data.size() > 65536) return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, headerEnd);
    std::string body = data.substr(headerEnd + 4);
    const size_t firstSpace = head.find(' ');
    const size_t secondSpace = head.find(' ', firstSpace + 1);
    // For "GET /v1/health HTTP/1.1" the two spaces cut out "GET" and "/v1/health"; a first line
    // lacking either space is refused.
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return false;
    out.method = head.substr(0, firstSpace);
    out.target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    size_t length = 0;
    size_t at = head.find("\r\n");
    while (at != std::string::npos && at < head.size()) {
        const size_t next = head.find("\r\n", at + 2);
        // `at` stands on the line break before the header, hence the skip of 2. The last header
        // has no break after it, as head stops short of the blank line, so it runs to the end.
        const std::string line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const std::string name = Lower(line.substr(0, colon));
            std::string value = line.substr(colon + 1);
            // A value of blanks alone gives npos here, which erases all of it.
            value.erase(0, value.find_first_not_of(' '));
            if (name == "content-length") length = std::strtoul(value.c_str(), nullptr, 10);
            if (name == "authorization") out.authorization = value;
        }
        at = next;
    }
    // Body bytes that came along with the headers count already; only the rest is waited for.
    while (body.size() < length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        body.append(buffer, static_cast<size_t>(n));
    }
    out.body = body.substr(0, length);
    return true;
}

}  // namespace

bool LoopbackHttpServer::Exchange::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (server.stopping) return false;
        // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool LoopbackHttpServer::Exchange::Pause(std::chrono::milliseconds pause) {
    std::unique_lock lock(server.mutex);
    // wait_for returns the predicate's value, so a spurious wake-up does not cut the pause short,
    // and a server that is already stopping gives false at once.
    return !server.stopped.wait_for(lock, pause, [this] { return server.stopping.load(); });
}

void LoopbackHttpServer::Exchange::Reply(int status, const std::string& body) {
    Send("HTTP/1.1 " + std::to_string(status) +
         " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler(std::move(handler)) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener, 64) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        std::abort();
    }
    port = ntohs(address.sin_port);
    // Started last, when the listener and port are set, since the loop uses the listener straight
    // away.
    acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that a Pause can't test the flag and then miss the notification.
        // A socket being accepted is either in `open` by now or is closed by AcceptLoop's own
        // check.
        stopping = true;
        for (int fd : open) ::shutdown(fd, SHUT_RDWR);
    }
    stopped.notify_all();
    // The acceptor goes first because it is what adds to `connections`. The mutex is free during
    // the joins, as Serve needs it to finish.
    acceptor.join();
    for (std::thread& t : connections) t.join();
    ::close(listener);
}

std::string LoopbackHttpServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::vector<SeenRequest> LoopbackHttpServer::Seen() const {
    std::lock_guard lock(mutex);
    return seen;
}

void LoopbackHttpServer::AcceptLoop() {
    while (!stopping) {
        pollfd p{listener, POLLIN, 0};
        // The 20 ms limit bounds how long the loop takes to notice that the server is stopping.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex);
        if (stopping) {
            ::close(fd);
            break;
        }
        open.push_back(fd);
        connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackHttpServer::Serve(int fd) {
    SeenRequest request;
    if (ReadRequest(fd, request)) {
        {
            std::lock_guard lock(mutex);
            // Recorded before the handler runs, so a test can count requests whose answers are
            // still under way.
            seen.push_back(request);
        }
        Exchange exchange(*this, fd, std::move(request));
        handler(exchange);
    }
    std::lock_guard lock(mutex);
    // Removing and closing happen under one lock. Otherwise the system could reuse the number for
    // a new socket while it was still listed here.
    std::erase(open, fd);
    ::close(fd);
}

}  // namespace cloudtest
