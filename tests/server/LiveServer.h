/// A real parkour-cloud on an ephemeral loopback port for the length of one test, and a raw
/// socket to talk to it byte by byte.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/cloud/wire/CloudMessages.h"
#include "server/CloudServer.h"
#include "server/SqliteStorage.h"

namespace testsupport {

using namespace std::chrono_literals;

class LiveServer {
public:
    explicit LiveServer(cloudserver::ServerOptions options = {},
                        cloudserver::Storage* external = nullptr)
        : owned(":memory:") {
        options.host = "127.0.0.1";
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        std::string error;
        engine::cloud::ParseRemoteConfigFile(
            R"({"redeem_codes": {"codes": [{"key": "A", "value": 5}]}})", options.config, error);
        server = std::make_unique<cloudserver::CloudServer>(
            options, external ? *external : static_cast<cloudserver::Storage&>(owned));
        port = server->BindAnyPort();
        served = std::async(std::launch::async, [this] { return server->Serve(); });
        while (!server->IsRunning() && served.wait_for(0s) != std::future_status::ready) {
            std::this_thread::yield();
        }
    }
    ~LiveServer() { StopWithin(std::chrono::seconds(30)); }
    /// Stops the server; true when Serve returned within `bound`.
    bool StopWithin(std::chrono::seconds bound) {
        if (!served.valid()) return true;
        server->Stop();
        const bool prompt = served.wait_for(bound) == std::future_status::ready;
        served.get();
        return prompt;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    httplib::Client Client() const { return httplib::Client("127.0.0.1", port); }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    /// A new guest's token.
    std::string Guest() {
        auto res = Client().Post("/v1/auth/guest", "{}", "application/json");
        engine::cloud::GuestSignInResponse out;
        std::string error;
        if (!res || !engine::cloud::ParseGuestSignInResponse(res->body, out, error)) return {};
        return out.token;
    }

    std::unique_ptr<cloudserver::CloudServer> server;
    int port = -1;

private:
    cloudserver::SqliteStorage owned;
    std::future<bool> served;
    std::mutex mutex;
    std::vector<std::string> lines;
};

/// One TCP connection from a loopback address of our choice (any of 127.0.0.0/8), so tests can
/// be several peers. Every read gives up after 10 s, so a test never hangs on it.
class RawConnection {
public:
    RawConnection(int port, const char* from = "127.0.0.1") {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    }
    ~RawConnection() { close(fd); }
    RawConnection(const RawConnection&) = delete;

    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }
    /// The next whole answer, status line to the end of its body; empty when the connection
    /// closed or went quiet first.
    std::string ReadAnswer() {
        size_t headerEnd;
        while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos) {
            if (!Receive()) return {};
        }
        size_t length = 0;
        const size_t field = pending.find("Content-Length: ");
        if (field != std::string::npos && field < headerEnd) {
            length = std::stoul(pending.substr(field + 16));
        }
        while (pending.size() < headerEnd + 4 + length) {
            if (!Receive()) return {};
        }
        std::string answer = pending.substr(0, headerEnd + 4 + length);
        pending.erase(0, answer.size());
        return answer;
    }
    /// The status of the next answer, or -1 when none came.
    int Status() {
        const std::string answer = ReadAnswer();
        return answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : -1;
    }
    /// Sends a GET of `path` on this connection, keeping it open; returns the answer's status.
    int Get(const std::string& path) {
        if (!Send("GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n")) return -1;
        return Status();
    }
    /// True once the server has closed the connection (within the 10 s read bound).
    bool ClosedByServer() {
        char sink[4096];
        for (;;) {
            const ssize_t got = recv(fd, sink, sizeof sink, 0);
            if (got == 0) return true;
            if (got < 0) return errno == ECONNRESET;
        }
    }
    /// True when the server has closed the connection already, without waiting.
    bool ClosedNow() {
        char byte;
        const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }
    bool connected = false;

private:
    bool Receive() {
        char chunk[4096];
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        pending.append(chunk, static_cast<size_t>(got));
        return true;
    }
    int fd = -1;
    std::string pending;
};

}  // namespace testsupport
