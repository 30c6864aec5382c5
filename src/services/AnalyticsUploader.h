#pragma once
// Sends the queued analytics events in batches, in the bulk form of the Matomo
// HTTP tracking API: one POST of {"requests":["?idsite=..&rec=1&_id=..&e_c=..", ...]}.
// An event leaves the queue only when the endpoint answered 2xx; an endpoint that
// cannot be reached, or answers anything else, is tried again later, each time
// waiting twice as long (up to a quarter of an hour), so a game without network
// neither loses its events nor keeps knocking. Events go only over https: to an
// address of any other kind nothing is sent and the events stay queued.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/AnalyticsQueue.h"

namespace Spider {

// Where and as whom the events go. An empty address, or one that is not https,
// sends nothing.
struct AnalyticsEndpoint {
    std::string address;    // the tracking API ("https://host/matomo.php")
    std::string siteId;     // the game's site on the analytics host
    std::string visitorId;  // 16 hexadecimal digits standing for the player
    std::string token;      // the host's token_auth: only in the body, never in the log
};

// One event as it waits in the queue.
struct AnalyticsRecord {
    std::string category;
    std::string action;
    std::string name;    // empty: none
    std::string value;   // a decimal number, or empty: none
    long long time = 0;  // when it happened, seconds since 1970

    std::string ToText() const;
    // Answers false for a text that is not a record (a damaged queue row).
    static bool FromText(const std::string& text, AnalyticsRecord& out);
};

class AnalyticsUploader {
public:
    // The answer of one transfer: the HTTP status (0 when none came) and an error text.
    using Done = std::function<void(int status, const std::string& error)>;
    // Sends a POST of body (JSON) to url and calls done once, on the main thread.
    using Transport = std::function<void(const std::string& url, const std::string& body, Done done)>;

    static constexpr size_t kBatchSize = 50;
    static constexpr double kFirstRetrySeconds = 15;
    static constexpr double kLongestRetrySeconds = 900;

    AnalyticsUploader();
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void SetQueue(AnalyticsQueue* queue);
    void SetTransport(Transport transport);
    bool HasTransport() const;

    // Sends the next batch when there is one, nothing is on its way and the
    // waiting time after a failure has passed (now in seconds of any steady clock).
    // Answers true when a batch went out.
    bool Pump(double now, const AnalyticsEndpoint& endpoint);

    bool InFlight() const;
    double NextAttempt() const;  // the earliest time of the next try
    int ConsecutiveFailures() const;

    // The bulk body of a batch (damaged rows are left out).
    static std::string BatchBody(const std::vector<AnalyticsQueue::Item>& items,
                                 const AnalyticsEndpoint& endpoint);
    // One tracking request of a record: "?idsite=..&rec=1&_id=..&e_c=..&e_a=..[&e_n=..][&e_v=..]".
    static std::string RequestOf(const AnalyticsRecord& record, const AnalyticsEndpoint& endpoint);
    // Percent-encoding of a query value: everything but letters, digits and "-._~".
    static std::string Escape(const std::string& text);
    // Whether an address is one the events may go to: https, in any case of letters.
    static bool IsSecure(const std::string& address);

private:
    struct State;
    std::shared_ptr<State> state_;  // shared with the answers still on their way
};

}  // namespace Spider
