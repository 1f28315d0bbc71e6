// Every request the leaderboard server can be sent: the first byte picks the route and how the
// caller is signed in, the rest is the body (or the limit of a top list). The answer is always a
// 2xx or a 4xx, never a crash or a 5xx.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/cloud/wire/CloudMessages.h"
#include "server/CloudServer.h"
#include "server/SqliteStorage.h"

namespace {

struct Route {
    const char* method;
    const char* path;
};
constexpr Route ROUTES[] = {
    {"POST", "/v1/auth/guest"},
    {"PUT", "/v1/players/me/name"},
    {"POST", "/v1/leaderboards/HighScore/scores"},
    {"GET", "/v1/leaderboards/HighScore/scores"},
    {"POST", "/v1/config"},
    {"POST", "/v1/leaderboards/Unknown/scores"},
    {"GET", "/v1/health"},
    {"DELETE", "/v1/players/me/name"},
};

struct Fixture {
    cloudserver::SqliteStorage storage{":memory:"};
    cloudserver::CloudServer server;
    std::string token;

    static cloudserver::ServerOptions Options() {
        cloudserver::ServerOptions options;
        options.ratePerSecond = 1e9;
        options.rateBurst = 1e9;
        options.guestsPerSecond = 1e9;
        options.guestBurst = 1e9;
        options.log = [](const std::string&) {};
        return options;
    }
    Fixture() : server(Options(), storage) {
        const cloudserver::ApiReply reply =
            server.Handle({"POST", "/v1/auth/guest", "", false, "", "{}", "fuzz"});
        engine::cloud::GuestSignInResponse signedIn;
        std::string error;
        if (!engine::cloud::ParseGuestSignInResponse(reply.body, signedIn, error)) std::abort();
        token = signedIn.token;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    const Route& route = ROUTES[pick % std::size(ROUTES)];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    cloudserver::ApiRequest request;
    request.method = route.method;
    request.path = route.path;
    request.remote = "fuzz";
    switch ((pick >> 3) % 3) {
        case 0:
            request.authorization = "Bearer " + fixture.token;
            break;
        case 1:
            request.authorization = "Bearer " + rest.substr(0, 64);
            break;
        default:
            break;  // not signed in
    }
    if (request.method == std::string_view("GET")) {
        request.hasLimit = (pick & 0x80) != 0;
        request.limit = rest;
    } else {
        request.body = rest;
    }
    const cloudserver::ApiReply reply = fixture.server.Handle(request);
    if (reply.status < 200 || reply.status >= 500) std::abort();
    return 0;
}
