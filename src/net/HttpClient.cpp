/*
 * Sends web requests on one worker thread and hands the answers to listeners on the thread that
 * calls Deliver. In the curl build, Send puts a Transfer in the queued list and wakes the worker;
 * Run prepares it, drives it through curl's multi interface and moves it to finished; Deliver
 * takes it from there and runs its `done`. The mutex guards both lists and the outstanding count.
 * Without regular calls of Deliver no answer reaches a listener.
 */
#include "net/HttpClient.h"

// The web build sends through the browser's fetch instead (HttpClientFetch.cpp);
// the answer's headers and the loggable address are shared.
#ifndef SPIDER_NET_FETCH
#include <curl/curl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace Spider::net {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

#ifndef SPIDER_NET_FETCH
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

void GlobalInit() {
    static std::once_flag once;
    // If the start throws, call_once leaves the flag unset and the next call tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("the network library could not start");
    });
}

#endif

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
    // OnHeader stores names in lower case, so ETag finds etag; a missing header and an empty one
    // look alike.
    const auto it = headers.find(Lower(name));
    return it == headers.end() ? std::string() : it->second;
}

// Drops the query, the fragment and the user part. For instance u:p@h/a?q is first cut to u:p@h/a;
// the search for @ runs back from the slash, so an @ in the path does not count, and erasing
// through the @ leaves h/a.
std::string LoggableUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    const auto hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const auto pathStart = out.find('/', hostStart);
    const auto at = out.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

#ifndef SPIDER_NET_FETCH
// One transfer from Send to Deliver.
struct Transfer {
    HttpRequest request;
    HttpClient::Done done;
    HttpResponse response;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // curl writes here through a bare pointer, so the Transfer must keep its address while easy
    // lives; moving the owning unique_ptr does not change it.
    char errorText[CURL_ERROR_SIZE] = {};

    // Either pointer may be null: a transfer never prepared has neither, and Run cleans up easy
    // itself when one completes.
    ~Transfer() {
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }
};

struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> queued;    // handed over, not yet started
    std::deque<std::unique_ptr<Transfer>> finished;  // waiting for Deliver
    std::size_t outstanding = 0;                     // from Send until its `done` has run
    std::atomic<bool> stop{false};
    // While the worker runs, other threads may only call curl_multi_wakeup on it.
    CURLM* multi = nullptr;
    std::thread worker;

    // The worker must be joined before the multi handle goes, since Run uses it to its last line.
    // Transfers not yet delivered are destroyed without running their `done`.
    ~Impl() {
        if (worker.joinable()) {
            stop = true;
            curl_multi_wakeup(multi);
            worker.join();
        }
        if (multi) curl_multi_cleanup(multi);
    }

    // Called by each Send, but only the first makes the thread. worker is tested without the
    // mutex, so Send must not run on two threads at once.
    void Start() {
        if (worker.joinable()) return;
        GlobalInit();
        multi = curl_multi_init();
        if (!multi) throw std::runtime_error("the network library could not start");
        worker = std::thread([this] { Run(); });
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // With maxBody 10 and 8 bytes held, 2 more fit but 3 more stop the transfer. A return
        // other than n makes curl fail it, and Finish turns tooLarge into the message.
        if (t->response.body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // stops the transfer
        }
        t->response.body.append(data, n);
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        const std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new status line (after an interim answer): only the last answer's headers count.
            t->response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            // Splits at the first colon, so a value may hold colons itself. Of headers with the
            // same name the last one wins. The blank line that ends the headers has no colon and
            // is skipped.
            t->response.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        }
        return n;
    }

    // Throws when curl gives no handle, which Run turns into an error answer. Redirects are not
    // followed, as curl's default stands, so a 3xx status reaches the listener.
    static void Prepare(Transfer& t) {
        const HttpRequest& r = t.request;
        t.easy = curl_easy_init();
        if (!t.easy) throw std::runtime_error("the network library could not make a transfer");
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // With a bundle of its own the system's folder of certificates still counts.
        if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
        // CURLOPT_TIMEOUT_MS takes zero as no limit, so zero and negative values become 1 ms.
        const long timeout = std::max(1L, r.timeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        if (!r.user.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(e, CURLOPT_USERNAME, r.user.c_str());
            curl_easy_setopt(e, CURLOPT_PASSWORD, r.password.c_str());
        }

        const std::string method = r.method.empty() ? "GET" : r.method;
        bool hasType = false;
        for (const auto& [name, value] : r.headers) {
            hasType = hasType || Lower(name) == "content-type";
            t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
        }
        if (method == "HEAD") {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else if (method == "GET" && r.body.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            if (!r.body.empty() || method == "PUT" || method == "POST") {
                // The explicit size lets the body hold zero bytes. curl does not copy the data, so
                // t.request has to live as long as the transfer.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
                if (!hasType)
                    t.headerList = curl_slist_append(t.headerList, "Content-Type: application/octet-stream");
                // The body goes at once, without waiting for the server's go-ahead.
                t.headerList = curl_slist_append(t.headerList, "Expect:");
            }
            // Puts the real method name on the request, since POSTFIELDS alone would make it POST;
            // a DELETE without a body gets only its name.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    }

    // A refusal such as 404 still counts as an answer and keeps its status; status 0 means that
    // the transfer itself failed.
    static void Finish(Transfer& t, CURLcode code) {
        if (code == CURLE_OK) {
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.response.status);
        } else {
            // A transfer broken off midway did not bring an answer.
            t.response.status = 0;
            if (t.tooLarge) {
                t.response.error = "the answer is longer than " + std::to_string(t.maxBody) + " bytes";
            } else {
                t.response.error = curl_easy_strerror(code);
                if (t.errorText[0]) t.response.error += std::string(": ") + t.errorText;
            }
            t.response.body.clear();
        }
    }

    void Run() {
        std::list<std::unique_ptr<Transfer>> running;
        while (!stop) {
            {
                std::deque<std::unique_ptr<Transfer>> fresh;
                {
                    std::lock_guard lock(mutex);
                    // Only the swap needs the mutex, so Send does not wait for Prepare.
                    fresh.swap(queued);
                }
                for (auto& t : fresh) {
                    try {
                        Prepare(*t);
                        curl_multi_add_handle(multi, t->easy);
                        running.push_back(std::move(t));
                    } catch (const std::exception& e) {
                        t->response.error = e.what();
                        std::lock_guard lock(mutex);
                        finished.push_back(std::move(t));
                    }
                }
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* done = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
                // Read before the handle is removed, because removal makes msg invalid.
                const CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                Finish(*done, code);
                auto it = std::find_if(running.begin(), running.end(),
                                       [&](const auto& p) { return p.get() == done; });
                if (it == running.end()) continue;
                std::unique_ptr<Transfer> owned = std::move(*it);
                running.erase(it);
                curl_easy_cleanup(owned->easy);
                owned->easy = nullptr;
                std::lock_guard lock(mutex);
                finished.push_back(std::move(owned));
            }
            // Sleeps up to a second, less if a transfer has work. A wakeup sent before the sleep
            // begins still ends it at once, so a request queued after the swap is not held up.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave multi before the list frees them.
        for (auto& t : running) curl_multi_remove_handle(multi, t->easy);
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, Done done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    t->maxBody = maxBodyBytes;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queued.push_back(std::move(t));
        ++impl_->outstanding;
    }
    impl_->Start();
    curl_multi_wakeup(impl_->multi);
}

void HttpClient::Deliver() {
    // Only what finished before this call: a `done` that sends again is answered next time.
    std::size_t count = 0;
    {
        std::lock_guard lock(impl_->mutex);
        count = impl_->finished.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<Transfer> t;
        {
            std::lock_guard lock(impl_->mutex);
            // A `done` that calls Deliver itself may have emptied the list already.
            if (impl_->finished.empty()) break;
            t = std::move(impl_->finished.front());
            impl_->finished.pop_front();
        }
        // The count drops even when a listener throws; the rest wait for the next call.
        struct Drop {
            Impl* impl;
            ~Drop() {
                std::lock_guard lock(impl->mutex);
                --impl->outstanding;
            }
        } drop{impl_.get()};
        // Runs with the mutex released, as Send and Idle lock it themselves and a `done` may call
        // them.
        if (t->done) t->done(t->response);
    }
}

bool HttpClient::Idle() const {
    std::lock_guard lock(impl_->mutex);
    // Stays false while a `done` runs, since Drop lowers the count only afterwards.
    return impl_->outstanding == 0;
}

#endif  // SPIDER_NET_FETCH

}  // namespace Spider::net
