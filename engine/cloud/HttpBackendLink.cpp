#include "engine/cloud/HttpBackendLink.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <thread>

#include "engine/cloud/wire/CloudMessages.h"

namespace engine::cloud {

namespace {

constexpr std::chrono::milliseconds CONNECT_TIMEOUT{3000};
constexpr std::chrono::milliseconds TIMEOUT_MARGIN{1000};

// Error class names by status, so a log line reads like the failure it reports.
std::string ErrorTypeFor(int status) {
    if (status == 401) return "AuthenticationError";
    if (status == 404) return "NotFoundError";
    if (status == 413) return "RequestTooLargeError";
    if (status == 429) return "RateLimitedError";
    if (status >= 400 && status < 500) return "InvalidRequestError";
    return "ServerError";
}

std::string DurationText(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " s";
    return std::to_string(d.count()) + " ms";
}

HttpBackendLink::Reply Failed(std::string type, std::string message) {
    HttpBackendLink::Reply reply;
    reply.error = {std::move(type), std::move(message)};
    return reply;
}

}  // namespace

/// One call in flight: the socket it talks on and why, if at all, it was cut short.
class HttpBackendLink::Flight {
public:
    enum class Halt { None, Deadline, Abandoned };

    explicit Flight(std::chrono::steady_clock::time_point until) : until(until) {}
    ~Flight() {
        if (fd >= 0) ::close(fd);
    }

    // httplib hands over each socket it opens for the call (one per address it tries). A
    // duplicate is kept so that the socket can be shut down from another thread at any
    // moment: httplib closing its own descriptor never leaves us holding a reused number.
    void Adopt(int sock) {
        std::lock_guard lock(mutex);
        if (fd >= 0) ::close(fd);
        fd = ::fcntl(sock, F_DUPFD_CLOEXEC, 0);
        if (halt != Halt::None) Cut();
    }
    void Stop(Halt why) {
        std::lock_guard lock(mutex);
        if (done || halt != Halt::None) return;
        halt = why;
        Cut();
        wake.notify_all();
    }
    /// The watchdog: returns when the call ends, or cuts it at its deadline.
    void Watch() {
        std::unique_lock lock(mutex);
        if (wake.wait_until(lock, until, [this] { return done || halt != Halt::None; })) return;
        halt = Halt::Deadline;
        Cut();
    }
    void Finish() {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        wake.notify_all();
    }
    Halt Halted() {
        std::lock_guard lock(mutex);
        return halt;
    }

private:
    // Shutting the socket down wakes a blocked connect, read or write at once.
    void Cut() {
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

    const std::chrono::steady_clock::time_point until;
    std::mutex mutex;
    std::condition_variable wake;
    int fd = -1;
    bool done = false;
    Halt halt = Halt::None;
};

HttpBackendLink::Reply HttpBackendLink::Reply::Abandoned() {
    Reply reply = Failed("CancelledError", "the game is closing");
    reply.abandoned = true;
    return reply;
}

HttpBackendLink::HttpBackendLink(std::string host, int port, HttpLimits limits)
    : host(std::move(host)), port(port), limits(limits) {}

std::string HttpBackendLink::Endpoint() const {
    return host + ":" + std::to_string(port);
}

void HttpBackendLink::Abandon() {
    std::lock_guard lock(mutex);
    abandoned = true;
    for (Flight* flight : flights) flight->Stop(Flight::Halt::Abandoned);
}

HttpBackendLink::Reply HttpBackendLink::Send(const std::string& method, const std::string& path,
                                             const std::string& body, const std::string& token) {
    Flight flight(std::chrono::steady_clock::now() + limits.deadline);
    {
        std::lock_guard lock(mutex);
        if (abandoned) return Reply::Abandoned();
        flights.push_back(&flight);
    }
    struct Leave {
        HttpBackendLink& link;
        Flight& flight;
        ~Leave() {
            std::lock_guard lock(link.mutex);
            std::erase(link.flights, &flight);
        }
    } leave{*this, flight};
    std::thread watchdog([&flight] { flight.Watch(); });
    struct End {
        Flight& flight;
        std::thread& watchdog;
        ~End() {
            flight.Finish();
            watchdog.join();
        }
    } end{flight, watchdog};
    return Exchange(flight, method, path, body, token);
}

HttpBackendLink::Reply HttpBackendLink::Exchange(Flight& flight, const std::string& method,
                                                 const std::string& path, const std::string& body,
                                                 const std::string& token) {
    httplib::Client client(host, port);
    // The watchdog holds the call as a whole to its deadline; httplib's own timeouts, for
    // each read and write, are set past it so that a call's end always has the one cause.
    client.set_connection_timeout(CONNECT_TIMEOUT);
    client.set_read_timeout(limits.deadline + TIMEOUT_MARGIN);
    client.set_write_timeout(limits.deadline + TIMEOUT_MARGIN);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(false);
    client.set_socket_options([&flight](socket_t sock) { flight.Adopt(sock); });

    httplib::Request request;
    request.method = method;
    request.path = path;
    request.body = body;
    if (method != "GET") request.headers.emplace("Content-Type", "application/json");
    if (!token.empty()) request.headers.emplace("Authorization", "Bearer " + token);
    bool tooLarge = false;
    std::string received;
    request.response_handler = [&](const httplib::Response& response) {
        // A declared length over the cap is refused before a byte of the body is read.
        const std::string declared = response.get_header_value("Content-Length");
        unsigned long long length = 0;
        const auto [end, ec] =
            std::from_chars(declared.data(), declared.data() + declared.size(), length);
        if (ec == std::errc::result_out_of_range ||
            (ec == std::errc() && end == declared.data() + declared.size() &&
             length > limits.replyCap)) {
            tooLarge = true;
            return false;
        }
        return flight.Halted() == Flight::Halt::None;
    };
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        if (size > limits.replyCap - received.size()) {
            tooLarge = true;
            return false;
        }
        received.append(data, size);
        return flight.Halted() == Flight::Halt::None;
    };
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool answered = client.send(request, response, error);

    // A cut call fails even when httplib saw an end: a body read to the end of the connection
    // ends just the same when the socket is shut down.
    switch (flight.Halted()) {
        case Flight::Halt::Abandoned:
            return Reply::Abandoned();
        case Flight::Halt::Deadline:
            return Failed("TimeoutError", "no whole answer from " + Endpoint() + " within " +
                                              DurationText(limits.deadline));
        case Flight::Halt::None:
            break;
    }
    if (tooLarge) {
        return Failed("ResponseTooLargeError", "the answer from " + Endpoint() +
                                                   " is larger than " +
                                                   std::to_string(limits.replyCap) + " bytes");
    }
    if (!answered) {
        return Failed("ServiceUnavailableError",
                      "cannot reach " + Endpoint() + " (" + httplib::to_string(error) + ")");
    }
    Reply reply;
    reply.status = response.status;
    if (reply.Ok()) {
        reply.body = std::move(received);
        return reply;
    }
    ErrorBody err;
    std::string ignored;
    reply.error = {ErrorTypeFor(response.status),
                   ParseErrorBody(received, err, ignored) && !err.message.empty()
                       ? err.message
                       : "HTTP " + std::to_string(response.status)};
    return reply;
}

}  // namespace engine::cloud
