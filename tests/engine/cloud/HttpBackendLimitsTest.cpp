/*
 * Drives the HTTP cloud backend against loopback servers that answer too slowly, at too great a
 * length or not at all, and checks what ends each call: the deadline, the reply cap or the
 * engine's destruction. The handlers run on the server's connection threads while the test thread
 * steps frames through Finish and reads the outcome from the task. A handler returns once Send or
 * Pause gives false, which lets the server's destructor join its thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HttpCloudFixture.h"
#include "engine/cloud/wire/CloudMessages.h"

namespace cloud = engine::cloud;
using cloudtest::LoopbackHttpServer;
using Exchange = LoopbackHttpServer::Exchange;
using namespace std::chrono_literals;

namespace {

// Long enough that a client without a deadline of its own is still waiting when the test
// gives up on it.
constexpr auto SERVER_PATIENCE = 40s;

// Header lines keep coming but the blank line that would end them is not sent, so the reply head
// stays incomplete. A byte arrives about every 10 ms, so a timeout on idle reads alone would keep
// being renewed; it takes a deadline on the whole call to end this.
void Trickle(Exchange& ex) {
    std::string text = "HTTP/1.1 200 OK\r\n";
    const auto until = std::chrono::steady_clock::now() + SERVER_PATIENCE;
    for (size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        // The status line has 17 bytes, so at i = 17 the first X-Slow line is appended, and the
        // text grows again each time i catches up with it.
        if (i >= text.size()) text += "X-Slow: still coming\r\n";
        if (!ex.Send(text.substr(i, 1)) || !ex.Pause(10ms)) return;
    }
}

void Silent(Exchange& ex) {
    ex.Pause(SERVER_PATIENCE);
}

// A body of `total` bytes, with its length declared or sent until the connection closes.
void Flood(Exchange& ex, size_t total, bool declared) {
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    if (declared) head += "Content-Length: " + std::to_string(total) + "\r\n";
    if (!ex.Send(head + "\r\n")) return;
    const std::string chunk(64 * 1024, ' ');
    for (size_t sent = 0; sent < total; sent += chunk.size()) {
        // A client that hangs up at its cap makes Send fail, which ends the loop long before the
        // total is reached.
        if (!ex.Send(chunk)) return;
    }
}

// 209,715,200 bytes, which is exactly 3200 chunks of 64 KiB, so Flood's whole chunks add up to the
// length it declares.
constexpr size_t MB200 = size_t{200} << 20;

class HttpBackendLimitsTest : public HttpCloudFixture {};

TEST_F(HttpBackendLimitsTest, ACallEndsAtItsDeadlineOrAtTheReplyCap) {
    // The cap cases keep the shipped deadline, so that only the cap can end them.
    const cloud::HttpLimits shortDeadline{300ms, size_t{1} << 20};
    const cloud::HttpLimits shipped;
    struct Case {
        const char* what;
        LoopbackHttpServer::Handler answer;
        cloud::HttpLimits limits;
        const char* type;
    } cases[] = {
        {"trickles its answer a byte at a time", Trickle, shortDeadline, "TimeoutError"},
        {"accepts and says nothing", Silent, shortDeadline, "TimeoutError"},
        {"declares a 200 MB body", [](Exchange& ex) { Flood(ex, MB200, true); }, shipped,
         "ResponseTooLargeError"},
        {"sends 200 MB without saying how much", [](Exchange& ex) { Flood(ex, MB200, false); },
         shipped, "ResponseTooLargeError"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server(c.answer);
        UseLimits(server.Url(), c.limits);
        const engine::Task<void> init = Cloud().Initialize();
        // Finish has already recorded the failure; going on to the next case avoids reading the
        // error of a task that is still pending.
        if (!Finish(init)) continue;
        ASSERT_TRUE(init.IsFaulted()) << c.what;
        EXPECT_EQ(init.Error().type, c.type) << c.what << ": " << init.Error().message;
        EXPECT_NE(init.Error().message.find(server.Url().substr(7)), std::string::npos)
            << c.what << ": " << init.Error().message;
    }
}

TEST_F(HttpBackendLimitsTest, AReplyUpToTheCapIsReadWhole) {
    constexpr size_t CAP = 4096;
    // A real page of scores, later padded with trailing spaces, which JSON allows. That sets the
    // body's size to the byte without changing its meaning, and the page itself must stay shorter
    // than CAP or the padding length would wrap.
    const std::string page = cloud::ToJson(cloud::ScoresPage{{{1, "p1", "Mei", 120}}});
    struct Case {
        size_t size;
        bool declared;
        bool fits;
    } cases[] = {
        {CAP, true, true}, {CAP + 1, true, false}, {CAP, false, true}, {CAP + 1, false, false}};
    for (const Case& c : cases) {
        const std::string body = page + std::string(c.size - page.size(), ' ');
        // The handler refers to body and c from the connection thread. Both outlive the server,
        // whose destructor joins that thread at the end of each round.
        LoopbackHttpServer server([&](Exchange& ex) {
            std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            // Without this header the body ends where the connection closes, which Serve does as
            // soon as the handler returns.
            if (c.declared) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            ex.Send(head + "\r\n" + body);
        });
        UseLimits(server.Url(), {5s, CAP});
        const auto scores = Cloud().GetScores("HighScore", 10);
        if (!Finish(scores)) continue;
        const std::string what = std::to_string(c.size) + (c.declared ? " declared" : " to close");
        if (c.fits) {
            ASSERT_TRUE(scores.IsSucceeded()) << what << ": " << scores.Error().message;
            EXPECT_EQ(scores.Result().results.at(0).name, "Mei") << what;
        } else {
            ASSERT_TRUE(scores.IsFaulted()) << what;
            EXPECT_EQ(scores.Error().type, "ResponseTooLargeError") << what;
        }
    }
}

// The program's exit is the engine going; it must not wait for a server that never finishes.
TEST_F(HttpBackendLimitsTest, LeavingWithCallsInFlightDoesNotWaitForTheServer) {
    for (const LoopbackHttpServer::Handler& answer :
         std::vector<LoopbackHttpServer::Handler>{Trickle, Silent}) {
        LoopbackHttpServer server(answer);
        Launch(server.Url());  // the shipped limits: a 10 s deadline
        std::vector<engine::Task<cloud::ScoresPage>> calls;
        const engine::Task<void> init = Cloud().Initialize();
        // More calls than workers, so some are still queued when the engine goes.
        for (int i = 0; i < 5; ++i) calls.push_back(Cloud().GetScores("HighScore", 10));
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        // No frame is stepped here, so the requests must reach the server from the workers alone.
        // Of the six calls made, three are seen and three stay queued.
        while (server.Seen().size() < 3 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(server.Seen().size(), 3u) << "one call on each worker";
        const auto start = std::chrono::steady_clock::now();
        // The server is still running at this point, so its own shutdown can't be what ends the
        // calls. The 5 s bound lies below both the client's 10 s deadline and the handlers' 40 s,
        // so waiting for either would fail the test.
        engine.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_FALSE(init.IsCompleted()) << "nothing finishes once the engine has gone";
    }
}

}  // namespace
