/*
 * Runs HttpClient against a small HTTP server on the local machine whose handler lambda decides
 * each answer. Get hands back a shared request that starts out pending; the test then polls the
 * client, mostly through Complete, until the request is done and checks how it ended. An outcome
 * is a success, an HTTP error when the server answered with an error status, or a connection error
 * when the transfer itself failed. The later tests cover size caps, time limits, and requests or
 * clients that go away in mid-transfer.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"

#include "support/LoopbackHttpServer.h"

namespace sd {
namespace {

using namespace std::chrono_literals;

// Copies by iterator range and not as a C string, so a zero byte inside the body does not end the
// text.
std::string BodyText(const HttpRequest& request) {
    return {request.Body().begin(), request.Body().end()};
}

// A client with limits small enough for tests, and a way to drive it to the end of a request.
class HttpClientTest : public ::testing::Test {
protected:
    // Five seconds is well below the 30 that Complete allows, so a stalled transfer ends as a
    // failed request before the helper gives up on it.
    void SetUp() override {
        client.settings.connectTimeoutSeconds = 5;
        client.settings.lowSpeedSeconds = 5;
    }

    // The deadline only stops a broken build from hanging; no test relies on timing.
    void Complete(const HttpRequest& request) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) {
            // Short slices bring the loop back to the clock between polls.
            client.WaitAndPoll(20ms);
        }
        // A fatal failure here leaves only this helper; the calling test still runs its own checks
        // afterwards.
        ASSERT_TRUE(request.IsDone()) << "request still pending";
    }

    // Each test gets a new fixture object, so settings changed in one test do not reach the next.
    HttpClient client;
};

TEST_F(HttpClientTest, GoodGetReturnsTheBodyAsBytes) {
    // Holds each byte value once, zero and the values above 127 included, so a body cut at a zero
    // or converted as text would not compare equal.
    std::string body;
    for (int i = 0; i < 256; ++i) body.push_back(static_cast<char>(i));
    LoopbackHttpServer server([&](const LoopbackRequest& request) {
        return request.method == "GET" ? LoopbackResponse::Text(200, body)
                                       : LoopbackResponse::Text(405, "");
    });
    auto request = client.Get(server.Url("/feed.txt?v=2"));
    // Nothing has polled the client yet, so the request must still be open.
    EXPECT_FALSE(request->IsDone());
    Complete(*request);

    EXPECT_TRUE(request->Succeeded());
    EXPECT_FALSE(request->IsConnectionError());
    EXPECT_FALSE(request->IsHttpError());
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(BodyText(*request), body);
    EXPECT_EQ(request->Error(), "");
    // The query string has to arrive together with the path, and the single entry shows that the
    // request was sent just once.
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/feed.txt?v=2"});
    // A finished request no longer counts as pending, even while the caller still holds it.
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsAnHttpErrorWithTheServersBody) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        return LoopbackResponse::Text(request.target == "/missing" ? 404 : 500, "oops");
    });
    struct Case {
        const char* target;
        long status;
    };
    for (Case c : {Case{"/missing", 404}, Case{"/broken", 500}}) {
        SCOPED_TRACE(c.target);
        auto request = client.Get(server.Url(c.target));
        Complete(*request);
        // The server did answer, so this is not a connection error, and the body stays readable
        // for the caller.
        EXPECT_TRUE(request->IsHttpError());
        EXPECT_FALSE(request->IsConnectionError());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(BodyText(*request), "oops");
        EXPECT_EQ(request->Error(), "HTTP status " + std::to_string(c.status));
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToFive) {
    // /hop/N redirects to /hop/N-1; /hop/0 answers.
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        // Skips the five characters of "/hop/", so "/hop/5" gives 5.
        const int n = std::stoi(request.target.substr(5));
        return n == 0 ? LoopbackResponse::Text(200, "arrived")
                      : LoopbackResponse::Redirect("/hop/" + std::to_string(n - 1));
    });
    auto five = client.Get(server.Url("/hop/5"));
    Complete(*five);
    EXPECT_TRUE(five->Succeeded()) << five->Error();
    EXPECT_EQ(BodyText(*five), "arrived");
    // Five redirects plus the final answer: hops 5, 4, 3, 2, 1 and 0.
    EXPECT_EQ(server.RequestCount(), 6);

    auto six = client.Get(server.Url("/hop/6"));
    Complete(*six);
    // Hop 6 would need a sixth redirect. Giving up counts as a connection error, although the
    // server answered every request it got.
    EXPECT_TRUE(six->IsConnectionError());
    EXPECT_TRUE(six->Body().empty());
}

TEST_F(HttpClientTest, TransferFailuresAreConnectionErrorsWithoutABody) {
    // The cap is 1 MiB, the 1048576 quoted in the expected messages; the big body is three times
    // that.
    client.settings.maxBodyBytes = 1024 * 1024;
    const std::string big(3 * 1024 * 1024, 'x');
    LoopbackHttpServer server([&](const LoopbackRequest& request) {
        LoopbackResponse response = LoopbackResponse::Text(200, "");
        if (request.target == "/cut") {
            // Ten bytes are sent where 1000 are declared, so the transfer ends short.
            response.body = "only ten b";
            response.declaredLength = 1000;
        } else if (request.target == "/big-declared") {
            response.body = big;
        } else if (request.target == "/big-undeclared") {
            response.body = big;
            // With no length header the size shows only as the data comes in, so the cap must also
            // hold for the bytes received.
            response.sendContentLength = false;
        } else if (request.target == "/to-file") {
            // A redirect may not lead out of HTTP to a local file.
            response = LoopbackResponse::Redirect("file:///etc/passwd");
        }
        return response;
    });
    struct Case {
        const char* name;
        std::string url;
        const char* messagePart;  // "" when any message will do
    };
    const Case cases[] = {
        {"connection refused",
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/", ""},
        {"server closes in the middle of the body", server.Url("/cut"), ""},
        {"declared body over the cap", server.Url("/big-declared"), "larger than 1048576"},
        {"undeclared body over the cap", server.Url("/big-undeclared"), "larger than 1048576"},
        {"redirect to a file", server.Url("/to-file"), ""},
        {"file scheme", "file:///etc/passwd", ""},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/", ""},
        {"not a URL", "::not a url::", ""},
    };
    // All cases share one client, so a failed transfer must leave it usable for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = client.Get(c.url);
        Complete(*request);
        EXPECT_TRUE(request->IsConnectionError());
        EXPECT_FALSE(request->IsHttpError());
        EXPECT_FALSE(request->Succeeded());
        // Bytes that came in before the failure are not handed over as if they were the answer.
        EXPECT_TRUE(request->Body().empty());
        EXPECT_FALSE(request->Error().empty());
        EXPECT_NE(request->Error().find(c.messagePart), std::string::npos) << request->Error();
    }
}

TEST_F(HttpClientTest, BodyExactlyAtTheCapIsAccepted) {
    client.settings.maxBodyBytes = 4096;
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response = LoopbackResponse::Text(200, std::string(4096, 'y'));
        // Covers both ways of learning the size, from the header and by counting; 4096 bytes must
        // pass a cap of 4096 in each.
        response.sendContentLength = request.target == "/declared";
        return response;
    });
    for (const char* target : {"/declared", "/undeclared"}) {
        SCOPED_TRACE(target);
        auto request = client.Get(server.Url(target));
        Complete(*request);
        EXPECT_TRUE(request->Succeeded()) << request->Error();
        EXPECT_EQ(request->Body().size(), 4096u);
    }
}

TEST_F(HttpClientTest, SlowServerLeavesTheRequestPendingWhilePollingGoesOn) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response = LoopbackResponse::Text(200, request.target);
        response.holdUntilRelease = request.target == "/slow";
        return response;
    });
    auto slow = client.Get(server.Url("/slow"));
    auto fast = client.Get(server.Url("/fast"));
    // The fast answer arrives while the slow one is held, so one open request does not block
    // another.
    Complete(*fast);
    EXPECT_EQ(BodyText(*fast), "/fast");

    // Frames go on while the slow answer is held back; if Poll waited for the network
    // it would never return, since the server answers only once the test lets it.
    while (server.RequestCount() < 2) client.WaitAndPoll(20ms);
    for (int frame = 0; frame < 200; ++frame) client.Poll();
    EXPECT_FALSE(slow->IsDone());
    // The status stays 0 until an answer has come.
    EXPECT_EQ(slow->Status(), 0);

    server.Release();
    Complete(*slow);
    EXPECT_TRUE(slow->Succeeded());
    EXPECT_EQ(BodyText(*slow), "/slow");
}

TEST_F(HttpClientTest, SilentServerFailsAfterTheLowSpeedTime) {
    // Shortened so that the silent server is given up on after about a second.
    client.settings.lowSpeedSeconds = 1;
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response;
        response.silent = true;
        return response;
    });
    auto request = client.Get(server.Url("/"));
    Complete(*request);
    EXPECT_TRUE(request->IsConnectionError());
}

TEST_F(HttpClientTest, TricklingServerFailsAtTheWholeRequestDeadline) {
    // One byte a second passes the low-speed limit; only the deadline ends the request.
    client.settings.requestDeadline = 400ms;
    LoopbackHttpServer server([](const LoopbackRequest&) {
        // 120 bytes with a pause of 1000 ms each would take about two minutes to send.
        LoopbackResponse response = LoopbackResponse::Text(200, std::string(120, 'x'));
        response.bytePauseMs = 1000;
        return response;
    });
    const auto started = std::chrono::steady_clock::now();
    auto request = client.Get(server.Url("/"));
    Complete(*request);
    // Five seconds is far above the 400 ms deadline and far below the two minutes of the full
    // body, so a slow machine still passes but a deadline that does nothing fails.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(request->IsConnectionError());
    EXPECT_EQ(request->Error(), "the request took longer than its deadline of 400 ms");
    EXPECT_TRUE(request->Body().empty());
}

TEST_F(HttpClientTest, RequestDroppedMidFlightIsForgotten) {
    LoopbackHttpServer server([](const LoopbackRequest& request) {
        LoopbackResponse response = LoopbackResponse::Text(200, "late");
        response.holdUntilRelease = request.target == "/held";
        return response;
    });
    // The wait that follows makes sure the server has the request, so it is dropped in flight and
    // not before it was sent.
    auto request = client.Get(server.Url("/held"));
    while (server.RequestCount() < 1) client.WaitAndPoll(20ms);
    // Letting go of the request cancels it at once: the count falls to zero without another poll.
    request.reset();
    EXPECT_EQ(client.PendingCount(), 0u);
    // The held answer is let go with no request left to take it, and the next request must not be
    // disturbed by that.
    server.Release();

    auto next = client.Get(server.Url("/next"));
    Complete(*next);
    EXPECT_TRUE(next->Succeeded());
}

TEST(HttpClientLifetime, ClientDestroyedMidFlightFailsItsRequests) {
    LoopbackHttpServer server([](const LoopbackRequest&) {
        LoopbackResponse response = LoopbackResponse::Text(200, "never");
        response.holdUntilRelease = true;
        return response;
    });
    // Declared outside the block so that it outlives the client.
    std::shared_ptr<HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(server.Url("/"));
        while (server.RequestCount() < 1) client.WaitAndPoll(20ms);
        EXPECT_FALSE(request->IsDone());
    }
    // Destroying the client finishes its open requests as failed, so a holder that checks IsDone
    // does not wait forever.
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(request->IsConnectionError());
    EXPECT_NE(request->Error().find("shut down"), std::string::npos);
    request.reset();  // after its client: must not touch it
}

}  // namespace
}  // namespace sd
