// The transfer seam against a real server on the loopback interface.
#include <optional>
#include <thread>

#include "services/ServerFixture.h"

using Spider::net::HttpClient;
using Spider::net::HttpRequest;
using Spider::net::HttpResponse;
using spider_test::LocalServer;

namespace {

// Fixture for the transfer tests. The client answers through callbacks, so Fetch turns a request
// into a blocking call by sending it and then pumping until the client has finished. googletest
// builds a new fixture object for each test, so a limit set on client in one test does not reach
// the next.
class HttpClientTest : public spider_test::ServerTest {
protected:
    // Sends one request and waits for its answer.
    HttpResponse Fetch(HttpRequest request) {
        // The optional tells a callback that never ran from one that brought an empty response.
        // The checks below are EXPECT and not ASSERT because a fatal assertion needs a void
        // function; a missing answer therefore falls back to a default response.
        std::optional<HttpResponse> answer;
        client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
        EXPECT_TRUE(Pump(client));
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(HttpResponse{});
    }

    // The path is joined to the base address as it stands, so it must begin with a slash. Tests
    // take this complete, accepted request and spoil one field to see that field's failure alone.
    HttpRequest Dav(const std::string& method, const std::string& path, const std::string& body = "") {
        HttpRequest r;
        r.method = method;
        r.url = server.DavUrl() + path;
        r.body = body;
        r.user = LocalServer::kUser;
        r.password = LocalServer::kPassword;
        r.caFile = server.CaFile();
        return r;
    }

    HttpClient client;
};

TEST_F(HttpClientTest, AnswersCarryStatusBodyAndLowerCaseHeaders) {
    server.Serve("config.json", R"({"a":1})");
    HttpRequest get;
    get.url = server.HttpUrl("config.json");
    const HttpResponse first = Fetch(get);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, R"({"a":1})");
    // Fatal, because headers.at below throws when the key is absent. The map key is lower case,
    // while Header finds it under the mixed-case name too.
    ASSERT_EQ(first.headers.count("etag"), 1u);
    EXPECT_EQ(first.Header("ETag"), first.headers.at("etag"));

    // The same copy again: the server answers 304 with no body.
    get.headers = {{"If-None-Match", first.Header("etag")}};
    const HttpResponse again = Fetch(get);
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    // A 304 is not Ok even though it is the expected reply to If-None-Match, so a caller that
    // sends that header has to look at the status first.
    EXPECT_FALSE(again.Ok());
}

TEST_F(HttpClientTest, ServerAndTransportFailures) {
    // Two kinds of failure are told apart here: a server that answers with 404 or 500 leaves error
    // empty, while a transfer that gets no answer has status 0 and a text in error. Ok is false
    // for both.
    struct Case {
        const char* what;
        std::string url;
        long timeoutMs;
        long status;
        bool transportError;
    };
    const Case cases[] = {
        {"missing file", server.HttpUrl("nothing-here.json"), 5000, 404, false},
        {"server error", server.HttpUrl("cgi/fail.cgi"), 5000, 500, false},
        {"stalled past the time-out", server.HttpUrl("cgi/stall.cgi"), 300, 0, true},
        {"nothing listening", LocalServer::UnreachableUrl(), 5000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpRequest r;
        r.url = c.url;
        r.timeoutMs = c.timeoutMs;
        const HttpResponse answer = Fetch(r);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(!answer.error.empty(), c.transportError) << answer.error;
        EXPECT_FALSE(answer.Ok());
    }
}

TEST_F(HttpClientTest, DoneRunsOnlyInDeliverOnTheCallingThread) {
    HttpRequest r;
    r.url = server.HttpUrl("cgi/stall.cgi");
    r.timeoutMs = 200;
    int calls = 0;
    // A default id equals that of no running thread, so the comparison below cannot pass unless
    // the callback has set it.
    std::thread::id where;
    client.Send(r, [&](const HttpResponse&) {
        ++calls;
        where = std::this_thread::get_id();
    });
    EXPECT_FALSE(client.Idle());
    // The server is still silent: nothing to hand out yet.
    client.Deliver();
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(Pump(client));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    // A finished transfer is handed out once; another Deliver must not repeat its callback.
    client.Deliver();
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, TransfersRunSideBySide) {
    // A stalled transfer does not hold up one sent after it.
    HttpRequest stalled;
    stalled.url = server.HttpUrl("cgi/stall.cgi");
    server.Serve("quick.txt", "quick");
    HttpRequest quick;
    quick.url = server.HttpUrl("quick.txt");
    std::vector<std::string> order;
    client.Send(stalled, [&](const HttpResponse&) { order.push_back("stalled"); });
    // Pushes the body rather than a fixed word, so the expected list checks what arrived as well
    // as when.
    client.Send(quick, [&](const HttpResponse& r) { order.push_back(r.body); });
    ASSERT_TRUE(Pump(client));
    EXPECT_EQ(order, (std::vector<std::string>{"quick", "stalled"}));
}

TEST_F(HttpClientTest, WebDavOverVerifiedTlsWithBasicAuthentication) {
    // The folder has to come first, since WebDAV refuses a PUT whose parent collection does not
    // exist. Both calls create something new, hence 201 twice.
    EXPECT_EQ(Fetch(Dav("MKCOL", "/folder")).status, 201);
    EXPECT_EQ(Fetch(Dav("PUT", "/folder/stats.json", R"({"won":3})")).status, 201);
    const HttpResponse back = Fetch(Dav("GET", "/folder/stats.json"));
    EXPECT_EQ(back.status, 200);
    EXPECT_EQ(back.body, R"({"won":3})");

    HttpRequest wrong = Dav("GET", "/folder/stats.json");
    wrong.password = "not-the-password";
    // The TLS connection succeeds here, so the refusal arrives as an HTTP status and not as a
    // transport error.
    EXPECT_EQ(Fetch(wrong).status, 401);

    // Without the server's own certificate the connection is refused.
    HttpRequest untrusted = Dav("GET", "/folder/stats.json");
    untrusted.caFile.clear();
    const HttpResponse refused = Fetch(untrusted);
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error, "");
}

TEST_F(HttpClientTest, AnAnswerPastTheLimitIsAFailure) {
    server.Serve("big.txt", std::string(5000, 'x'));
    // The file has 5000 bytes against a limit of 1000. The answer then looks like a transport
    // failure, with status 0 and the limit named in the error, rather than a 200 with a shortened
    // body.
    client.maxBodyBytes = 1000;
    HttpRequest r;
    r.url = server.HttpUrl("big.txt");
    const HttpResponse answer = Fetch(r);
    EXPECT_EQ(answer.status, 0);
    EXPECT_NE(answer.error.find("1000"), std::string::npos) << answer.error;
}

TEST_F(HttpClientTest, DroppingTheClientDropsItsTransfers) {
    int calls = 0;
    {
        // The inner scope destroys the client while its transfer is still stalled. The counter
        // lives outside, so a callback made during destruction would be seen.
        HttpClient shortLived;
        HttpRequest r;
        r.url = server.HttpUrl("cgi/stall.cgi");
        shortLived.Send(r, [&](const HttpResponse&) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

TEST(LoggableUrl, KeepsNoCredentialsOrQuery) {
    // User, password, query and fragment go, while the port stays. The last case shows that an @
    // counts as the end of credentials only before the path begins.
    const std::pair<const char*, const char*> cases[] = {
        {"https://me:pw@dav.example.org/folder/a.json", "https://dav.example.org/folder/a.json"},
        {"https://host/config.json?token=abc#x", "https://host/config.json"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"https://host/path@odd", "https://host/path@odd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Spider::net::LoggableUrl(in), out) << in;
}

}  // namespace
