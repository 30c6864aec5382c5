#pragma once
// The game's one way to the network. A request is handed over at once and
// carried out on a worker thread; its answer waits until the main thread asks
// for the finished transfers between two frames, so no frame ever waits for a
// server. Certificates are always verified; a password never reaches the log.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Spider::net {

struct HttpRequest {
    std::string method = "GET";  // GET, PUT, POST, MKCOL, ...
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string user, password;  // basic authentication when user is not empty; never logged
    long timeoutMs = 10000;
    std::string caFile;  // extra CA bundle (tests' self-signed certificate); empty: system
};

struct HttpResponse {
    long status = 0;  // 0 when no answer came back
    std::string body;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string error;  // transport failure (unreachable, time-out, TLS), empty otherwise

    // An answer came back with a status of 200 to 299.
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
    // The value of a header, or empty (the name in any case).
    std::string Header(const std::string& name) const;
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;

    HttpClient();
    // Stops the worker at once: transfers still running are dropped and their
    // `done` never runs.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Done done);  // returns at once; the transfer runs on a worker thread
    void Deliver();     // runs the finished transfers' `done` on the caller's (main) thread
    bool Idle() const;  // nothing queued, running or waiting for Deliver

    // An answer longer than this is cut off and reported as a failure.
    std::size_t maxBodyBytes = 8u << 20;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The address without its query, fragment or any user information: what may be
// written to the log about a request.
std::string LoggableUrl(const std::string& url);

}  // namespace Spider::net
