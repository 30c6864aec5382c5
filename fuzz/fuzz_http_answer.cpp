// Fuzzes the reading of an HTTP answer: the input is the whole answer as a
// server would send it (status line, headers, body). A small server inside
// this process, on the loopback interface, answers the game's transfer with
// exactly those bytes and closes, so no network is needed. The answer goes
// through the game's transfers (the status, every header line, the body, an
// answer cut short or too long) to the reader of the configuration service's
// answers, which keeps a fresh document with its ETag and applies a 304 from
// the kept copy. Whatever the bytes, the transfer ends with an answer or an
// error; the headers are found in any case; and the kept document and ETag
// change only for a 200 whose body is a JSON object, to that body and ETag.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"
#include "net/HttpClient.h"
#include "services/DefaultSettingsKeys.h"
#include "services/RemoteConfigManager.h"

namespace {

using Spider::ServiceKeys;

// Answers every connection with the bytes of the current input, then closes it.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        port_ = ntohs(a.sin_port);
        std::thread([this] { Run(); }).detach();
    }
    int port() const { return port_; }
    void SetAnswer(std::string bytes) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(bytes);
    }

private:
    void Run() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The request up to its blank line (the game's requests here have no body).
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            for (size_t sent = 0; sent < answer.size();) {
                const ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        }
    }
    int fd_ = -1, port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char* kKeptDocument =
    R"({"_isXPEnabled": true, "_averageXPperGame": 98, "_coinsPerGame": 10})";
constexpr const char* kKeptETag = "\"kept-1\"";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    // Made once and never taken down: the server's thread and the transfers' worker live on.
    static LoopbackServer* server = new LoopbackServer();
    static Spider::net::HttpClient* client = [] {
        auto* c = new Spider::net::HttpClient();
        c->maxBodyBytes = 16384;  // so that the fuzzer reaches the answer that is too long
        return c;
    }();
    server->SetAnswer(fuzzsupport::Text(data, size));

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        store.SetString(ServiceKeys::RemoteConfigDocument, kKeptDocument);
        store.SetString(ServiceKeys::RemoteConfigETag, kKeptETag);
        const std::string url = "http://127.0.0.1:" + std::to_string(server->port()) + "/config.json";
        store.SetString(ServiceKeys::RemoteConfigDocumentUrl, url);  // the kept copy came from there
        engine::View host{"config"};
        auto* remote = host.AddComponent<Spider::RemoteConfigManager>();

        // The request Fetch makes; the answer is kept to be checked, then read as Fetch reads it.
        Spider::net::HttpRequest request;
        request.url = url;
        request.timeoutMs = 5000;
        request.headers.emplace_back("Accept", "application/json");
        request.headers.emplace_back("If-None-Match", kKeptETag);
        std::optional<Spider::net::HttpResponse> answer;
        client->Send(std::move(request), [&](const Spider::net::HttpResponse& r) {
            answer = r;
            remote->OnFetched(r, url);
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!client->Idle()) {
            if (std::chrono::steady_clock::now() > until) std::abort();  // the transfer never ended
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            client->Deliver();
        }
        if (!answer) std::abort();
        const Spider::net::HttpResponse& r = *answer;
        if (!r.error.empty() && (r.status != 0 || !r.body.empty())) std::abort();
        for (const auto& [name, value] : r.headers) {
            for (char c : name)
                if (std::isupper(static_cast<unsigned char>(c)))
                    std::abort();  // names are kept in lower case
            if (r.Header(name) != value || r.Header(Upper(name)) != value) std::abort();
        }

        const std::string document = store.GetString(ServiceKeys::RemoteConfigDocument, "");
        const std::string etag = store.GetString(ServiceKeys::RemoteConfigETag, "");
        const nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
        if (r.error.empty() && r.status == 200 && body.is_object()) {
            if (document != r.body || etag != r.Header("etag") ||
                store.GetString(ServiceKeys::RemoteConfigDocumentUrl, "") != url)
                std::abort();
        } else if (document != kKeptDocument || etag != kKeptETag) {
            std::abort();  // a refused answer changed the kept copy
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}
