// parkour-cloud's connections under slow, idle, oversize and too many peers, over raw sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "server/LiveServer.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LiveServer;
using testsupport::RawConnection;

// The empty line ends the headers, so this alone is a whole request and earns an answer.
constexpr const char* HEALTH = "GET /v1/health HTTP/1.1\r\nHost: test\r\n\r\n";

TEST(HttpLimits, TricklingClientsDoNotHoldUpAFreshOne) {
    cloudserver::ServerOptions options;
    options.requestTimeout = 120s;  // the tricklers are never cut off during the test
    LiveServer live(options);
    std::vector<std::unique_ptr<RawConnection>> tricklers;
    for (int i = 0; i < 64; ++i) {
        tricklers.push_back(std::make_unique<RawConnection>(live.port));
        tricklers.back()->Send("GET /v1/health HTTP/1.1\r\n");
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        while (!done) {
            // The X's lengthen one header line that never gets its line end, so none of the 64
            // requests can complete.
            for (auto& t : tricklers) t->Send("X");
            std::this_thread::sleep_for(50ms);
        }
    });
    RawConnection fresh(live.port);
    fresh.Send(HEALTH);
    // An EXPECT, because a failed ASSERT would return past the join, and destroying a running
    // std::thread ends the whole program.
    EXPECT_EQ(fresh.Status(), 200) << "answered while 64 connections trickle";
    done = true;
    trickle.join();
}

TEST(HttpLimits, OversizeHeadersAndBodiesAreRefusedBeforeTheyAreRead) {
    cloudserver::ServerOptions options;
    options.maxHeaderBytes = 1024;
    options.maxHeaderLines = 8;
    LiveServer live(options);
    std::string manyLines;
    // Nine lines of 13 bytes come to 117, far below 1024, so the refusal has to come from the line
    // limit of 8.
    for (int i = 0; i < 9; ++i) manyLines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    std::string fewLines;
    for (int i = 0; i < 7; ++i) fewLines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    // The 1 GB case sends its headers alone, so only the declared length can earn the 413. In the
    // chunked case 1388 is the chunk size in hex, 5000 bytes, and no closing chunk follows. The
    // small body is never sent, since the 100 is the server's call for it.
    const struct {
        const char* what;
        std::string request;
        const char* firstLine;
    } cases[] = {
        {"header bytes over the limit",
         "GET /v1/health HTTP/1.1\r\nX-Big: " + std::string(2000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 "},
        {"header lines over the limit", "GET /v1/health HTTP/1.1\r\n" + manyLines + "\r\n",
         "HTTP/1.1 431 "},
        {"header lines at the limit", "GET /v1/health HTTP/1.1\r\n" + fewLines + "\r\n",
         "HTTP/1.1 200 "},
        {"a declared body of 1 GB, asking to go on",
         "POST /v1/config HTTP/1.1\r\nContent-Length: 1000000000\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 413 "},
        {"a chunked body over the limit",
         "POST /v1/config HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" +
             std::string(5000, ' '),
         "HTTP/1.1 413 "},
        {"a small body, asking to go on",
         "POST /v1/config HTTP/1.1\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 100 "},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 "},
    };
    for (const auto& c : cases) {
        // One connection per case, since some cases leave a request unfinished and the next would
        // be read as its rest.
        RawConnection connection(live.port);
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        const std::string answer = connection.ReadAnswer();
        // "HTTP/1.1 431 " is 13 characters, so the reason phrase is not compared. When no answer
        // came, the empty string fails here under the case's name.
        EXPECT_EQ(answer.substr(0, 13), c.firstLine) << c.what << ":\n" << answer;
    }
}

TEST(HttpLimits, ARequestMustBeWholeWithinItsDeadline) {
    cloudserver::ServerOptions options;
    options.requestTimeout = 300ms;
    options.idleTimeout = 120s;
    LiveServer live(options);
    RawConnection trickler(live.port);
    trickler.Send("GET /v1/health HTTP/1.1\r\n");
    // A byte every 20 ms keeps every single read short; only a deadline for the whole
    // request ends it. 500 bytes would take 10 s.
    bool closed = false;
    for (int i = 0; i < 500 && !closed; ++i) {
        // ClosedNow only peeks, so unread bytes from the server would make it say false; the Send
        // that fails after a close ends the loop in that case.
        closed = !trickler.Send("X") || trickler.ClosedNow();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(closed);
}

TEST(HttpLimits, AnIdleKeepAliveConnectionIsClosed) {
    cloudserver::ServerOptions options;
    options.idleTimeout = 200ms;
    LiveServer live(options);
    RawConnection idle(live.port);
    EXPECT_EQ(idle.Get("/v1/health"), 200);
    // Nothing is sent after the answer, so the 200 ms idle time runs out well inside the 10 s that
    // a read waits.
    EXPECT_TRUE(idle.ClosedByServer());
}

TEST(HttpLimits, OpenConnectionsAreCappedPerAddressAndOverall) {
    cloudserver::ServerOptions options;
    options.maxConnectionsPerAddress = 2;
    options.maxConnections = 3;
    LiveServer live(options);
    auto a1 = std::make_unique<RawConnection>(live.port, "127.0.0.1");
    RawConnection a2(live.port, "127.0.0.1");
    // An answer means the server counted the connection.
    EXPECT_EQ(a1->Get("/v1/health"), 200);
    EXPECT_EQ(a2.Get("/v1/health"), 200);
    RawConnection a3(live.port, "127.0.0.1");
    EXPECT_EQ(a3.Get("/v1/health"), -1) << "a third from one address";
    RawConnection b1(live.port, "127.0.0.2");
    EXPECT_EQ(b1.Get("/v1/health"), 200) << "another address";
    RawConnection c1(live.port, "127.0.0.3");
    // The first from its address, so the limit of 2 cannot refuse it; a1, a2 and b1 already fill
    // the 3 places overall.
    EXPECT_EQ(c1.Get("/v1/health"), -1) << "a fourth in all";

    a1.reset();  // a closed connection frees its place
    int status = -1;
    // The server may notice the close a little late, hence the retries. Each try's connection is a
    // temporary that closes with its statement, so tries do not pile up. With a2 and b1 still
    // open, the new one is second from its address and third in all.
    for (int i = 0; i < 200 && status != 200; ++i) {
        std::this_thread::sleep_for(10ms);
        status = RawConnection(live.port, "127.0.0.1").Get("/v1/health");
    }
    EXPECT_EQ(status, 200);
}

TEST(HttpLimits, StopClosesIdleKeepAliveConnectionsAndReturns) {
    cloudserver::ServerOptions options;
    options.idleTimeout = 120s;
    options.requestTimeout = 120s;
    auto live = std::make_unique<LiveServer>(options);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<RawConnection>(live->port));
        EXPECT_EQ(idle.back()->Get("/v1/health"), 200);
    }
    RawConnection halfSent(live->port);
    halfSent.Send("GET /v1/health HTTP/1.1\r\n");
    // Stop takes milliseconds; the bound is far above that and far below the idle timeout,
    // which a Stop that waits for idle connections would have to sit out.
    EXPECT_TRUE(live->StopWithin(3s));
    // ClosedNow does not wait, so each socket has to be closed by the time Serve has returned.
    for (auto& connection : idle) EXPECT_TRUE(connection->ClosedNow());
    EXPECT_TRUE(halfSent.ClosedNow());
}

TEST(HttpLimits, ASecondServerCannotBindABoundPort) {
    LiveServer first;
    cloudserver::SqliteStorage storage(":memory:");
    cloudserver::ServerOptions options;
    options.port = first.port;
    cloudserver::CloudServer second(options, storage);
    EXPECT_FALSE(second.Bind());
    EXPECT_NE(second.BindError().find("already in use"), std::string::npos) << second.BindError();
    RawConnection c(first.port);
    EXPECT_EQ(c.Get("/v1/health"), 200) << "the first server still has its port";
}

}  // namespace
