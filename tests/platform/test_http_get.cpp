// The limits of the one HTTP GET the game makes, against a canned server on 127.0.0.1.
#include <gtest/gtest.h>

#include "platform/http_get.h"
#include "tests/support/local_http_server.h"

using engine::HttpGet;
using engine::HttpLimits;
using Outcome = engine::HttpResponse::Outcome;

namespace {

// A local server is started with a prepared reply, one blocking GET is made to it, and the outcome
// is compared along with the status, body or error. Short time limits keep the cases that must run
// into a timeout quick: half a second to connect and 0.8 s in total. The server lives as long as
// its object, so it must stay in scope until the call returns.
HttpLimits Short() { return {.connect = std::chrono::milliseconds(500), .total = std::chrono::milliseconds(800)}; }

}  // namespace

TEST(HttpGet, ReturnsTheStatusTheBodyAndRetryAfter) {
    LocalHttpServer server({.status = 429, .body = "{}", .headers = "Retry-After: 120\r\n"});
    const auto r = HttpGet(server.Url(), Short());
    ASSERT_EQ(r.outcome, Outcome::Completed) << r.error;
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(r.body, "{}");
    EXPECT_EQ(r.retryAfterSeconds, 120);
}

TEST(HttpGet, OnlyHttpAndHttpsAreFetchedEvenAfterARedirect) {
    // The last two entries have no scheme at all; they must be refused too, not completed with a
    // guessed one.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/config.json", "gopher://127.0.0.1/",
                            "127.0.0.1/config.json", ""}) {
        EXPECT_EQ(HttpGet(url, Short()).outcome, Outcome::Refused) << url;
    }
    LocalHttpServer redirect({.status = 302, .headers = "Location: file:///etc/passwd\r\n"});
    const auto r = HttpGet(redirect.Url(), Short());
    // Any outcome but Completed will do here; what counts is that nothing from the local file
    // reaches the body.
    EXPECT_NE(r.outcome, Outcome::Completed);
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpGet, ADocumentOverTheLimitIsRefused) {
    // The body is 10,485,760 bytes. The size limit stays at its default, and the total time is
    // raised to 5 s so that the size, not the clock, ends the transfer.
    LocalHttpServer server({.body = std::string(10 * 1024 * 1024, ' ')});
    const auto r = HttpGet(server.Url(), HttpLimits{.connect = std::chrono::milliseconds(500),
                                                    .total = std::chrono::milliseconds(5000)});
    EXPECT_EQ(r.outcome, Outcome::TooLarge);
    EXPECT_TRUE(r.body.empty());
}

TEST(HttpGet, AServerThatNeverAnswersTimesOut) {
    LocalHttpServer server({.neverAnswer = true});
    const auto r = HttpGet(server.Url(), Short());
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_FALSE(r.error.empty());
}

TEST(HttpGet, AClosedPortFailsAndACancelledTransferSaysSo) {
    std::string url;
    {
        LocalHttpServer gone({});
        // The address is kept past the server's end, which leaves a port that nobody listens on.
        url = gone.Url();
    }
    EXPECT_EQ(HttpGet(url, Short()).outcome, Outcome::Failed);

    LocalHttpServer server({.neverAnswer = true});
    // The flag is set before the call starts, so the result must be Cancelled and not the Failed
    // that this silent server would otherwise cause.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(HttpGet(server.Url(), Short(), &cancel).outcome, Outcome::Cancelled);
}
