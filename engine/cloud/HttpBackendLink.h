/// The wire under HttpBackend: one HTTP exchange per call, each bounded by a deadline for the
/// whole call and a cap on the reply, and all of them abandoned at once when the game goes.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Task.h"

namespace engine::cloud {

struct HttpLimits {
    /// From the connect to the last byte of the reply, however slowly the bytes come.
    std::chrono::milliseconds deadline{10000};
    size_t replyCap = size_t{1} << 20;
};

class HttpBackendLink {
public:
    struct Reply {
        /// The HTTP status; 0 when no whole reply came.
        int status = 0;
        std::string body;
        /// Why the call failed (any status outside 2xx included).
        TaskError error;
        /// Ended by Abandon: nobody is waiting for it any more.
        bool abandoned = false;
        bool Ok() const { return status >= 200 && status < 300; }
        /// The reply of a call ended by Abandon().
        static Reply Abandoned();
    };

    HttpBackendLink(std::string host, int port, HttpLimits limits);
    HttpBackendLink(const HttpBackendLink&) = delete;

    /// Blocks the calling worker until the reply, the deadline or Abandon(). An empty `token`
    /// sends no Authorization header; the token never appears in an error.
    Reply Send(const std::string& method, const std::string& path, const std::string& body,
               const std::string& token);
    /// Ends every call in flight within moments and refuses later ones; from any thread.
    void Abandon();
    /// "HOST:PORT".
    std::string Endpoint() const;

private:
    class Flight;
    Reply Exchange(Flight& flight, const std::string& method, const std::string& path,
                   const std::string& body, const std::string& token);

    const std::string host;
    const int port;
    const HttpLimits limits;
    std::mutex mutex;
    bool abandoned = false;
    std::vector<Flight*> flights;  // the calls in flight, each owned by its caller's stack
};

}  // namespace engine::cloud
