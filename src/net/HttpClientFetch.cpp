// The web build's transfers: the same HttpClient, carried out by the browser's
// fetch. A request goes to the page's script at once and the browser runs it
// beside the frames; its answer is handed back between two frames and waits for
// Deliver like any other. The browser verifies certificates itself (an extra
// bundle has no meaning there) and asks the server for leave to read the answer
// of another site (CORS): a server the game talks to must allow the page's site.
#ifdef SPIDER_NET_FETCH

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

#include "net/HttpClient.h"

namespace Spider::net {

namespace {

// A transfer on its way, from Send until the browser answers.
struct Transfer {
    HttpClient::Impl* owner = nullptr;  // null once the client is gone: the answer is dropped
    HttpClient::Done done;
    HttpResponse response;
};

std::map<int, Transfer>& Running() {
    static std::map<int, Transfer> running;
    return running;
}
int nextId = 1;

// Starts fetch(); the answer comes back through spider_web_fetch_done.
// clang-format off
EM_JS(void, spider_fetch_start,
      (int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength,
       const char* user, const char* password, int timeoutMs, int maxBytes), {
    var init = { method: UTF8ToString(method), headers: {}, cache: 'no-store', redirect: 'follow' };
    var lines = UTF8ToString(headers).split('\n');
    for (var i = 0; i < lines.length; ++i) {
        var colon = lines[i].indexOf(':');
        if (colon > 0) init.headers[lines[i].slice(0, colon).trim()] = lines[i].slice(colon + 1).trim();
    }
    if (bodyLength > 0 || init.method == 'PUT' || init.method == 'POST') {
        init.body = HEAPU8.slice(body, body + bodyLength);
        var typed = Object.keys(init.headers).some(function(h) { return h.toLowerCase() == 'content-type'; });
        if (!typed) init.headers['Content-Type'] = 'application/octet-stream';
    }
    var who = UTF8ToString(user);
    if (who) {
        var pair = new TextEncoder().encode(who + ':' + UTF8ToString(password));
        var bin = '';
        for (var k = 0; k < pair.length; ++k) bin += String.fromCharCode(pair[k]);
        init.headers['Authorization'] = 'Basic ' + btoa(bin);
    }
    var abort = new AbortController();
    init.signal = abort.signal;
    var timedOut = false;
    var timer = setTimeout(function() { timedOut = true; abort.abort(); }, Math.max(1, timeoutMs));
    function answer(status, headerText, bytes, error) {
        clearTimeout(timer);
        var h = allocateUTF8(headerText);
        var e = allocateUTF8(error);
        var n = bytes ? bytes.length : 0;
        var b = _malloc(n + 1);
        if (n) HEAPU8.set(bytes, b);
        _spider_web_fetch_done(id, status, h, b, n, e);
        _free(h);
        _free(b);
        _free(e);
    }
    fetch(UTF8ToString(url), init).then(function(r) {
        return r.arrayBuffer().then(function(data) {
            var bytes = new Uint8Array(data);
            var headerText = '';
            r.headers.forEach(function(v, k) { headerText += k + ': ' + v + '\n'; });
            if (bytes.length > maxBytes) answer(0, '', null, 'the answer is longer than ' + maxBytes + ' bytes');
            else answer(r.status, headerText, bytes, '');
        });
    }).catch(function(err) {
        answer(0, '', null, timedOut ? 'the transfer timed out' : String((err && err.message) || err));
    });
});
// clang-format on

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

struct HttpClient::Impl {
    std::deque<Transfer> finished;  // waiting for Deliver
    std::size_t outstanding = 0;    // from Send until its `done` has run
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    for (auto& [id, t] : Running())
        if (t.owner == impl_.get()) t.owner = nullptr;
}

void HttpClient::Send(HttpRequest request, Done done) {
    const int id = nextId++;
    Transfer& t = Running()[id];
    t.owner = impl_.get();
    t.done = std::move(done);
    ++impl_->outstanding;
    std::string headers;
    for (const auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
    const std::string method = request.method.empty() ? "GET" : request.method;
    spider_fetch_start(id, method.c_str(), request.url.c_str(), headers.c_str(), request.body.data(),
                       static_cast<int>(request.body.size()), request.user.c_str(), request.password.c_str(),
                       static_cast<int>(std::max(1L, request.timeoutMs)), static_cast<int>(maxBodyBytes));
}

void HttpClient::Deliver() {
    // Only what finished before this call: a `done` that sends again is answered next time.
    std::size_t count = impl_->finished.size();
    for (std::size_t i = 0; i < count && !impl_->finished.empty(); ++i) {
        Transfer t = std::move(impl_->finished.front());
        impl_->finished.pop_front();
        struct Drop {
            Impl* impl;
            ~Drop() { --impl->outstanding; }
        } drop{impl_.get()};
        if (t.done) t.done(t.response);
    }
}

bool HttpClient::Idle() const { return impl_->outstanding == 0; }

}  // namespace Spider::net

// The browser's answer, on the main thread between two frames.
extern "C" EMSCRIPTEN_KEEPALIVE void spider_web_fetch_done(int id, int status, const char* headers,
                                                           const char* body, int length, const char* error) {
    using namespace Spider::net;
    auto it = Running().find(id);
    if (it == Running().end()) return;
    Transfer t = std::move(it->second);
    Running().erase(it);
    if (!t.owner) return;
    t.response.status = status;
    t.response.error = error ? error : "";
    if (t.response.error.empty()) t.response.body.assign(body, static_cast<size_t>(length));
    const std::string text = headers ? headers : "";
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            t.response.headers[Lower(line.substr(0, colon))] = line.substr(colon + 2);
        at = end + 1;
    }
    Transfer* owner = nullptr;
    (void)owner;
    t.owner->finished.push_back(std::move(t));
}

#endif  // SPIDER_NET_FETCH
