#pragma once
// An analytics host on the loopback interface that records every batch it is
// sent and answers with the status a test sets. It answers over https with a
// certificate of its own (CaFile), as the game requires of an analytics host, or
// over plain http when asked to. A test can give it a port where nothing listens
// yet (FreePort), so that the host comes up late at an address that refused
// connections until then.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "services/LocalServer.h"

namespace spider_test {

class RecordingEndpoint {
public:
    // One tracking request of a batch: its query values, decoded.
    using Request = std::map<std::string, std::string>;

    enum class Scheme { Https, Http };

    explicit RecordingEndpoint(Scheme scheme = Scheme::Https) : scheme_(scheme) {
        if (scheme_ == Scheme::Https) {
            static std::atomic<int> made{0};
            const char* tmp = std::getenv("SPIDER_TEST_TMP");
            folder_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                      ("analytics-host-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
            std::filesystem::create_directories(folder_);
            if (MakeSelfSignedCertificate(folder_ / "host.crt", folder_ / "host.key"))
                server_ = std::make_unique<httplib::SSLServer>((folder_ / "host.crt").c_str(),
                                                               (folder_ / "host.key").c_str());
        } else {
            server_ = std::make_unique<httplib::Server>();
        }
        if (!server_) return;
        server_->Post("/matomo.php", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                bodies_.push_back(req.body);
                contentTypes_.push_back(req.get_header_value("Content-Type"));
            }
            res.status = status.load();
        });
    }
    ~RecordingEndpoint() {
        Close();
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }

    // A loopback port nobody listens on (for now).
    static int FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = -1;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        close(fd);
        return port;
    }
    // The tracking address at a port, in this host's scheme.
    std::string UrlAt(int port) const {
        return std::string(scheme_ == Scheme::Https ? "https" : "http") +
               "://127.0.0.1:" + std::to_string(port) + "/matomo.php";
    }
    // The certificate an https host shows (the CA bundle a client must trust).
    std::string CaFile() const { return scheme_ == Scheme::Https ? (folder_ / "host.crt").string() : ""; }

    // Starts answering at that port (any free one for 0); false when it did not
    // come up within two seconds.
    bool Open(int port = 0) {
        if (!server_ || !server_->is_valid()) return false;
        if (port == 0) {
            port_ = server_->bind_to_any_port("127.0.0.1");
        } else if (server_->bind_to_port("127.0.0.1", port)) {
            port_ = port;
        }
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 200 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server_->is_running();
    }
    void Close() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url() const { return UrlAt(port_); }

    std::vector<std::string> Bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> ContentTypes() const {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }
    // Every tracking request received, in the order of arrival.
    std::vector<Request> Requests() const {
        std::vector<Request> all;
        for (const std::string& body : Bodies()) {
            const auto j = nlohmann::json::parse(body, nullptr, false);
            if (j.is_discarded() || !j.contains("requests")) continue;
            for (const auto& r : j["requests"]) all.push_back(ParseQuery(r.get<std::string>()));
        }
        return all;
    }
    // The actions received, in order.
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const Request& r : Requests()) actions.push_back(r.count("e_a") ? r.at("e_a") : std::string());
        return actions;
    }

    static Request ParseQuery(const std::string& query) {
        Request values;
        const std::string q = !query.empty() && query[0] == '?' ? query.substr(1) : query;
        size_t start = 0;
        while (start <= q.size()) {
            size_t end = q.find('&', start);
            if (end == std::string::npos) end = q.size();
            const std::string pair = q.substr(start, end - start);
            const size_t eq = pair.find('=');
            if (!pair.empty())
                values[Decode(pair.substr(0, eq))] =
                    eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
            start = end + 1;
        }
        return values;
    }
    static std::string Decode(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    std::atomic<int> status{204};

private:
    Scheme scheme_;
    std::filesystem::path folder_;  // the https host's certificate and key
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::vector<std::string> contentTypes_;
};

}  // namespace spider_test
