#include "services/AnalyticsUploader.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/JsonNumber.h"
#include "engine/Log.h"
#include "net/HttpClient.h"

namespace Spider {

// ================================================================== records

std::string AnalyticsRecord::ToText() const {
    nlohmann::json j = {{"c", category}, {"a", action}, {"t", time}};
    if (!name.empty()) j["n"] = name;
    if (!value.empty()) j["v"] = value;
    return j.dump();
}

bool AnalyticsRecord::FromText(const std::string& text, AnalyticsRecord& out) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    auto str = [&](const char* key, std::string& field, bool required) {
        const auto it = j.find(key);
        if (it == j.end()) return !required;
        if (!it->is_string()) return false;
        field = it->get<std::string>();
        return true;
    };
    AnalyticsRecord r;
    if (!str("c", r.category, true) || !str("a", r.action, true) || !str("n", r.name, false) ||
        !str("v", r.value, false))
        return false;
    if (r.category.empty() || r.action.empty()) return false;
    if (const auto t = j.find("t"); t != j.end())
        if (const auto time = core::JsonInteger<long long>(*t)) r.time = *time;
    out = std::move(r);
    return true;
}

// ================================================================== the request form

std::string AnalyticsUploader::Escape(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool AnalyticsUploader::IsSecure(const std::string& address) {
    static constexpr std::string_view kScheme = "https://";
    if (address.size() <= kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    return true;
}

std::string AnalyticsUploader::RequestOf(const AnalyticsRecord& record, const AnalyticsEndpoint& endpoint) {
    std::string q = "?idsite=" + Escape(endpoint.siteId) + "&rec=1&_id=" + Escape(endpoint.visitorId) +
                    "&e_c=" + Escape(record.category) + "&e_a=" + Escape(record.action);
    if (!record.name.empty()) q += "&e_n=" + Escape(record.name);
    if (!record.value.empty()) q += "&e_v=" + Escape(record.value);
    // The host takes the time of an older event only from an authenticated sender;
    // without a token the event counts when it arrives.
    if (!endpoint.token.empty() && record.time > 0) q += "&cdt=" + std::to_string(record.time);
    return q;
}

std::string AnalyticsUploader::BatchBody(const std::vector<AnalyticsQueue::Item>& items,
                                         const AnalyticsEndpoint& endpoint) {
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& item : items) {
        AnalyticsRecord record;
        if (AnalyticsRecord::FromText(item.text, record)) requests.push_back(RequestOf(record, endpoint));
    }
    nlohmann::json body = {{"requests", std::move(requests)}};
    if (!endpoint.token.empty()) body["token_auth"] = endpoint.token;
    return body.dump();
}

// ================================================================== sending

struct AnalyticsUploader::State {
    AnalyticsQueue* queue = nullptr;
    Transport transport;
    bool inFlight = false;
    double nextAttempt = 0;
    double lastNow = 0;
    int failures = 0;
    std::string refusedAddress;  // the last address refused as not secure, told once
};

AnalyticsUploader::AnalyticsUploader() : state_(std::make_shared<State>()) {}

AnalyticsUploader::~AnalyticsUploader() {
    // An answer still on its way finds the state without a queue and does nothing.
    state_->queue = nullptr;
}

void AnalyticsUploader::SetQueue(AnalyticsQueue* queue) { state_->queue = queue; }
void AnalyticsUploader::SetTransport(Transport transport) { state_->transport = std::move(transport); }
bool AnalyticsUploader::HasTransport() const { return static_cast<bool>(state_->transport); }
bool AnalyticsUploader::InFlight() const { return state_->inFlight; }
double AnalyticsUploader::NextAttempt() const { return state_->nextAttempt; }
int AnalyticsUploader::ConsecutiveFailures() const { return state_->failures; }

bool AnalyticsUploader::Pump(double now, const AnalyticsEndpoint& endpoint) {
    State& s = *state_;
    s.lastNow = now;
    if (s.inFlight || !s.transport || !s.queue || s.queue->Size() == 0) return false;
    if (endpoint.address.empty() || now < s.nextAttempt) return false;
    // The visitor, the events and the host's token never travel in the clear.
    if (!IsSecure(endpoint.address)) {
        if (s.refusedAddress != endpoint.address) {
            s.refusedAddress = endpoint.address;
            engine::Log::Warning(
                "[AnalyticsUploader] the analytics address is not https; nothing is sent to " +
                net::LoggableUrl(endpoint.address));
        }
        return false;
    }

    std::vector<AnalyticsQueue::Item> items = s.queue->Front(kBatchSize);
    std::vector<long long> ids;
    ids.reserve(items.size());
    bool anyRecord = false;
    for (const auto& item : items) {
        ids.push_back(item.id);
        AnalyticsRecord record;
        anyRecord = anyRecord || AnalyticsRecord::FromText(item.text, record);
    }
    // Damaged rows alone are let go without asking the host about nothing.
    if (!anyRecord) {
        s.queue->Remove(ids);
        return false;
    }
    const std::string body = BatchBody(items, endpoint);

    s.inFlight = true;
    std::weak_ptr<State> weak = state_;
    auto done = [weak, ids = std::move(ids)](int status, const std::string& error) {
        const auto st = weak.lock();
        if (!st) return;
        st->inFlight = false;
        if (status >= 200 && status < 300) {
            st->failures = 0;
            st->nextAttempt = 0;
            if (!st->queue) return;
            try {
                st->queue->Remove(ids);
            } catch (const std::exception& e) {
                // Sent but still queued: they go again, which the host counts twice,
                // rather than being lost.
                engine::Log::Warning(std::string("[AnalyticsUploader] the sent events stay queued: ") +
                                     e.what());
            }
            return;
        }
        ++st->failures;
        double wait = kFirstRetrySeconds;
        for (int i = 1; i < st->failures && wait < kLongestRetrySeconds; ++i) wait *= 2;
        st->nextAttempt = st->lastNow + std::min(wait, kLongestRetrySeconds);
        engine::Log::Info("[AnalyticsUploader] the events wait for a later try: " +
                          (status ? "status " + std::to_string(status) : error));
    };
    try {
        s.transport(endpoint.address, body, std::move(done));
    } catch (const std::exception& e) {
        // A transfer that could not even start is a failed try like any other.
        if (s.inFlight) {
            s.inFlight = false;
            ++s.failures;
            s.nextAttempt = now + kFirstRetrySeconds;
        }
        engine::Log::Warning(std::string("[AnalyticsUploader] the events could not be sent: ") + e.what());
    }
    return true;
}

}  // namespace Spider
