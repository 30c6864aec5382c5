// The analytics events of the game and their way to the analytics host: a
// recording host on the loopback interface takes the batches over https, the
// game's own network client carries them. The game's clock stands still at a
// date the tests choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/SqlitePreferenceStore.h"
#include "net/HttpClient.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "services/AnalyticsManager.h"
#include "services/ErrorsHandlerManager.h"
#include "services/LoginManager.h"
#include "services/RecordingEndpoint.h"
#include "services/RemoteConfigManager.h"
#include "spider/BoardSPDR.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;
using Spider::AnalyticsEndpoint;
using Spider::AnalyticsManager;
using Spider::AnalyticsQueue;
using Spider::AnalyticsRecord;
using Spider::AnalyticsUploader;
using spider_test::RecordingEndpoint;
using testsupport::GameRun;

namespace {

using namespace std::chrono_literals;

// Waits, handing out the finished transfers, until pred holds (at most 5 s).
bool DeliverUntil(Spider::net::HttpClient& client, const std::function<bool()>& pred) {
    for (int i = 0; i < 500; ++i) {
        client.Deliver();
        if (pred()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The game's network client as the uploader's transport, trusting the host's certificate.
AnalyticsUploader::Transport Through(Spider::net::HttpClient& client, const std::string& caFile) {
    return [&client, caFile](const std::string& url, const std::string& body, AnalyticsUploader::Done done) {
        Spider::net::HttpRequest r;
        r.method = "POST";
        r.url = url;
        r.body = body;
        r.caFile = caFile;
        r.timeoutMs = 3000;
        client.Send(std::move(r), [done](const Spider::net::HttpResponse& a) {
            done(static_cast<int>(a.status), a.error);
        });
    };
}

std::string Event(int n) { return AnalyticsRecord{"Test", "E" + std::to_string(n), "", "", 0}.ToText(); }

// ------------------------------------------------------------------ the transfer

class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        port = RecordingEndpoint::FreePort();
        ASSERT_GT(port, 0);
        endpoint.address = host.UrlAt(port);
        endpoint.siteId = "3";
        endpoint.visitorId = "00000000000000aa";
        uploader.SetQueue(&queue);
        uploader.SetTransport(Through(client, host.CaFile()));
    }
    // One try at the time now; answers whether the try has been answered.
    bool Try() {
        if (!uploader.Pump(now, endpoint)) return false;
        return DeliverUntil(client, [&] { return !uploader.InFlight(); });
    }

    int port = 0;  // where the host comes up, when it does
    RecordingEndpoint host;
    Spider::MemoryAnalyticsQueue queue{5};
    Spider::net::HttpClient client;
    AnalyticsUploader uploader;
    AnalyticsEndpoint endpoint;
    double now = 100;
};

TEST_F(Upload, AHostThatNeverComesUpKeepsTheNewestEventsAndIsAskedLessAndLessOften) {
    // Nobody listens at the host's address: every connection is refused.
    std::vector<double> tries;
    for (int n = 1; n <= 12; ++n) {
        queue.Push(Event(n));
        for (int step = 0; step < 120; ++step, now += 10) {
            if (uploader.Pump(now, endpoint)) {
                tries.push_back(now);
                ASSERT_TRUE(DeliverUntil(client, [&] { return !uploader.InFlight(); }));
            }
        }
    }
    EXPECT_EQ(host.Bodies().size(), 0u);
    EXPECT_EQ(queue.Size(), 5u);
    EXPECT_EQ(queue.Dropped(), 7);
    std::vector<std::string> kept;
    for (const auto& item : queue.Front(10)) kept.push_back(item.text);
    EXPECT_EQ(kept, (std::vector<std::string>{Event(8), Event(9), Event(10), Event(11), Event(12)}));
    // The waits double from a quarter of a minute up to a quarter of an hour.
    ASSERT_GE(tries.size(), 6u);
    for (size_t i = 1; i < tries.size(); ++i) {
        const double wait = tries[i] - tries[i - 1];
        const double expected =
            std::min(AnalyticsUploader::kFirstRetrySeconds * (1 << std::min<size_t>(i - 1, 10)),
                     AnalyticsUploader::kLongestRetrySeconds);
        EXPECT_GE(wait, expected) << "try " << i;
        EXPECT_LT(wait, expected + 20) << "try " << i;
    }
    EXPECT_EQ(uploader.ConsecutiveFailures(), static_cast<int>(tries.size()));
}

TEST_F(Upload, EventsWaitingForTheHostAreSentOnceWhenItComesUp) {
    for (int n = 1; n <= 3; ++n) queue.Push(Event(n));
    ASSERT_TRUE(Try());
    EXPECT_EQ(queue.Size(), 3u) << "a refused batch stays queued";
    EXPECT_FALSE(uploader.Pump(now + 1, endpoint)) << "no second try before the wait is over";

    ASSERT_TRUE(host.Open(port));
    host.status = 500;
    now = uploader.NextAttempt();
    ASSERT_TRUE(Try());
    EXPECT_EQ(host.Bodies().size(), 1u);
    EXPECT_EQ(queue.Size(), 3u) << "a host that fails keeps the events queued";

    host.status = 204;
    now = uploader.NextAttempt();
    ASSERT_TRUE(Try());
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(uploader.ConsecutiveFailures(), 0);
    // Nothing more goes out: the second batch the host saw was the last.
    for (int i = 0; i < 5; ++i, now += 1000) EXPECT_FALSE(uploader.Pump(now, endpoint));
    const auto bodies = host.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]) << "the batch the host refused is the one sent again";
    const auto requests = host.Requests();
    ASSERT_EQ(requests.size(), 6u);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(requests[i].at("idsite"), "3");
        EXPECT_EQ(requests[i].at("rec"), "1");
        EXPECT_EQ(requests[i].at("_id"), "00000000000000aa");
        EXPECT_EQ(requests[i].at("e_c"), "Test");
        EXPECT_EQ(requests[i].at("e_a"), "E" + std::to_string(i - 2));
    }
}

TEST_F(Upload, ALongQueueGoesInBatchesAndOnlyWithAnAddress) {
    Spider::MemoryAnalyticsQueue big{500};
    uploader.SetQueue(&big);
    for (int n = 0; n < 120; ++n) big.Push(Event(n));
    ASSERT_TRUE(host.Open(port));
    AnalyticsEndpoint off = endpoint;
    off.address.clear();
    EXPECT_FALSE(uploader.Pump(now, off));
    int batches = 0;
    while (big.Size() > 0 && batches < 10) {
        ASSERT_TRUE(Try());
        ++batches;
    }
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(host.Requests().size(), 120u);
    EXPECT_EQ(host.Actions().back(), "E119");

    // Rows that are no events any more are let go without a word to the host.
    big.Push("damaged");
    big.Push("{}");
    EXPECT_FALSE(uploader.Pump(now, endpoint));
    EXPECT_EQ(big.Size(), 0u);
    EXPECT_EQ(host.Bodies().size(), 3u);
}

TEST_F(Upload, NothingGoesToAnAddressThatIsNotHttps) {
    RecordingEndpoint plain(RecordingEndpoint::Scheme::Http);
    ASSERT_TRUE(plain.Open());
    for (int n = 1; n <= 3; ++n) queue.Push(Event(n));
    endpoint.token = "t0k";
    for (const std::string& address : {plain.Url(), std::string("ftp://127.0.0.1/matomo.php"),
                                       std::string("https:/127.0.0.1/matomo.php"), std::string("https://")}) {
        endpoint.address = address;
        EXPECT_FALSE(uploader.Pump(now, endpoint)) << address;
        EXPECT_FALSE(uploader.InFlight()) << address;
    }
    EXPECT_EQ(plain.Bodies().size(), 0u) << "neither the events nor the token travel in the clear";
    EXPECT_EQ(queue.Size(), 3u) << "the events wait for a secure address";

    // The same events go once the address is the host's https one, in any case of letters.
    ASSERT_TRUE(host.Open(port));
    endpoint.address = "HTTPS" + host.Url().substr(5);
    ASSERT_TRUE(Try());
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(host.Requests().size(), 3u);
    EXPECT_TRUE(AnalyticsUploader::IsSecure("Https://host/matomo.php"));
    EXPECT_FALSE(AnalyticsUploader::IsSecure("http://host/matomo.php"));
}

// ------------------------------------------------------------------ the game's events

// The whole game, its analytics host on the loopback interface with a
// certificate the game is told to trust, as the other online services are.
class GameAnalytics : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        saved = core::AppSettings::Current();
        ASSERT_TRUE(host.Open());
        core::AppSettings::Current().analyticsAddress = host.Url();
        core::AppSettings::Current().analyticsSiteId = "5";
        store.SetString("_Net_CaFile", host.CaFile());
    }
    void TearDown() override {
        run.reset();
        core::AppSettings::Current() = saved;
        GameTest::TearDown();
    }
    void Start() {
        run = std::make_unique<GameRun>();
        run->clock().Set(firstDay);
        ASSERT_TRUE(run->Cmd("start")["ok"]);
    }
    AnalyticsManager* Analytics() { return run->gm()->analyticsManager; }
    Spider::BoardSPDR* Board() { return run->gm()->board; }
    // The events queued, oldest first, each its action and parameters.
    struct Queued {
        std::string category, action, value;
        std::map<std::string, std::string> params;
        std::vector<std::string> order;  // the parameters' names in the order sent
    };
    std::vector<Queued> Events() {
        std::vector<Queued> all;
        for (const auto& item : Analytics()->Queue()->Front(1000)) {
            AnalyticsRecord r;
            if (!AnalyticsRecord::FromText(item.text, r)) continue;
            Queued q{r.category, r.action, r.value, {}, {}};
            const auto named =
                r.name.empty() ? nlohmann::ordered_json::object() : nlohmann::ordered_json::parse(r.name);
            for (const auto& [k, v] : named.items()) {
                q.params[k] = v.get<std::string>();
                q.order.push_back(k);
            }
            all.push_back(std::move(q));
        }
        return all;
    }
    std::vector<Queued> EventsNamed(const std::string& action) {
        std::vector<Queued> found;
        for (auto& e : Events())
            if (e.action == action) found.push_back(e);
        return found;
    }
    // Runs frames until pred holds (at most about 5 s).
    bool FramesUntil(const std::function<bool()>& pred) {
        for (int i = 0; i < 500; ++i) {
            run->Cmd("frames 1");
            if (pred()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    RecordingEndpoint host;
    core::AppSettings saved;
    std::unique_ptr<GameRun> run;
    // Late in the evening: an hour later it is the next day.
    const std::chrono::local_seconds firstDay = std::chrono::local_days{std::chrono::year{2026} / 12 / 24} +
                                                std::chrono::hours{23} + std::chrono::minutes{30};
};

TEST_F(GameAnalytics, NothingLeavesBeforeThePlayerHasAgreedAndAllOfItAfterwards) {
    // An older version stored the advertising's consent without asking: it says
    // nothing about the analytics.
    store.SetInt("_HasConsented", 1);
    Start();
    ASSERT_FALSE(store.HasKey("_AnalyticsConsent"))
        << "the first run opens the table, not the menu that asks";
    ASSERT_GT(Analytics()->Queue()->Size(), 0u) << "the events are kept meanwhile";
    run->Cmd("wait 2");
    std::this_thread::sleep_for(200ms);
    run->Cmd("frames 5");
    EXPECT_EQ(host.Bodies().size(), 0u);

    store.SetInt("_AnalyticsConsent", 1);
    const size_t queued = Analytics()->Queue()->Size();
    ASSERT_TRUE(FramesUntil([&] { return Analytics()->Queue()->Size() == 0; }));
    const auto requests = host.Requests();
    EXPECT_EQ(requests.size(), queued);
    ASSERT_FALSE(requests.empty());
    // The start of the run signs the player in: the visitor is the player's.
    ASSERT_FALSE(run->gm()->login->playerId.empty());
    EXPECT_EQ(requests.front().at("_id"), AnalyticsManager::VisitorIdOf(run->gm()->login->playerId));
    EXPECT_EQ(requests.front().at("idsite"), "5");
    EXPECT_EQ(host.ContentTypes().front(), "application/json");
    const auto actions = host.Actions();
    EXPECT_NE(std::find(actions.begin(), actions.end(), "SingleGameStart"), actions.end());
    EXPECT_NE(std::find(actions.begin(), actions.end(), "LoadScene_Board"), actions.end());
}

TEST_F(GameAnalytics, ANoLetsTheWaitingEventsGoAndKeepsNoMoreUntilAYes) {
    Start();
    ASSERT_GT(Analytics()->Queue()->Size(), 0u);
    Analytics()->SetConsent(false);
    EXPECT_EQ(store.GetInt("_AnalyticsConsent", -1), 0);
    EXPECT_EQ(Analytics()->Queue()->Size(), 0u) << "what was kept for an answer goes with a no";
    Board()->NewGameConfirm();
    run->Cmd("hint");
    EXPECT_EQ(Analytics()->Queue()->Size(), 0u) << "after a no nothing is kept";
    EXPECT_EQ(Analytics()->Endpoint().address, "");

    // The settings switch the answer to yes: the events from then on go out.
    ASSERT_TRUE(run->Cmd("scene Settings")["ok"]);
    store.SetInt("_AnalyticsConsent", 1);
    ASSERT_TRUE(run->Cmd("scene Board")["ok"]);
    ASSERT_TRUE(FramesUntil([&] { return Analytics()->Queue()->Size() == 0 && !host.Bodies().empty(); }));
    const auto actions = host.Actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "LoadScene_Settings"), 0) << "told before the yes";
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "LoadScene_Board"), 1);

    // Switched back to no in the settings, what waits is let go before it is sent.
    store.SetInt("_AnalyticsConsent", 0);
    Analytics()->UseQueue(std::make_unique<Spider::MemoryAnalyticsQueue>(10));
    Analytics()->Queue()->Push(Event(1));
    run->Cmd("frames 2");
    EXPECT_EQ(Analytics()->Queue()->Size(), 0u);
    EXPECT_EQ(host.Requests().size(), actions.size());
}

TEST_F(GameAnalytics, AHostWithACertificateOfItsOwnIsReachedThroughTheCaFileSetting) {
    store.DeleteKey("_Net_CaFile");
    store.SetInt("_AnalyticsConsent", 1);
    Start();
    const size_t queued = Analytics()->Queue()->Size();
    ASSERT_GT(queued, 0u);
    // Without the certificate the host is not trusted: the try fails, the events stay.
    ASSERT_TRUE(FramesUntil([&] { return Analytics()->uploader.ConsecutiveFailures() > 0; }));
    EXPECT_EQ(host.Bodies().size(), 0u);
    EXPECT_EQ(Analytics()->Queue()->Size(), queued);

    // Told to trust it, the next try after the wait reaches it.
    store.SetString("_Net_CaFile", host.CaFile());
    run->Cmd("wait " + std::to_string(static_cast<int>(AnalyticsUploader::kFirstRetrySeconds) + 1));
    ASSERT_TRUE(FramesUntil([&] { return Analytics()->Queue()->Size() == 0; }));
    EXPECT_EQ(host.Requests().size(), queued);
    EXPECT_EQ(Analytics()->uploader.ConsecutiveFailures(), 0);
}

TEST_F(GameAnalytics, GamesCountOnAndEndWithTheirResultAndTime) {
    Start();
    const auto firstStart = EventsNamed("SingleGameStart");
    ASSERT_EQ(firstStart.size(), 1u);
    EXPECT_EQ(firstStart[0].params.count("dealId"), 0u) << "a new random deal carries no deal id";
    const int gameId = std::stoi(firstStart[0].params.at("gameId"));

    run->Cmd("button BoardHelp");
    run->Cmd("wait 3");
    const int played = Board()->Views().indicators->timer->secondsP;
    ASSERT_GE(played, 2);
    Board()->NewGameConfirm();  // the menu's new game: this one ends lost
    const auto end = EventsNamed("SingleGameEnd");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].params.at("result"), "False");
    EXPECT_EQ(end[0].params.at("oneGameTime"), std::to_string(played));
    EXPECT_EQ(end[0].value, std::to_string(played));
    EXPECT_EQ(end[0].params.at("rule"), Board()->rule);
    EXPECT_EQ(end[0].params.at("dffclt"), std::to_string(Board()->dfclt));
    const auto starts = EventsNamed("SingleGameStart");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].params.at("gameId"), std::to_string(gameId + 1));
    EXPECT_EQ(store.GetInt("SessionGameCount"), 2);

    // The next run resumes the game: its id is told, and the count goes on.
    run.reset();
    Start();
    if (run->runtime->scenes().CurrentName() != "Board") ASSERT_TRUE(run->Cmd("scene Board")["ok"]);
    const auto resumed = EventsNamed("LoadSingleGame");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed[0].params.at("dealId"), store.GetString("_currentDealID_" + Board()->rule));
    EXPECT_EQ(resumed[0].params.at("sessionID"), "2") << "each run is a session";
}

TEST_F(GameAnalytics, TheSwitchesOfTheConfigurationDecideWhatIsKept) {
    Start();
    run->Cmd("button BoardHelp");
    auto* remote = run->gm()->remoteConfig;
    remote->_isAnalyticsCustomEventEnable = false;
    remote->LoadEvent.Invoke();
    run->Cmd("hint");
    Board()->NewGameConfirm();
    EXPECT_TRUE(EventsNamed("HintClick").empty());
    EXPECT_EQ(EventsNamed("SingleGameStart").size(), 2u);

    remote->_isAnalyticsCustomEventEnable = true;
    remote->LoadEvent.Invoke();
    run->Cmd("hint");
    EXPECT_EQ(EventsNamed("HintClick").size(), 1u);

    remote->_isAnalyticsEnable = false;
    remote->LoadEvent.Invoke();
    const size_t before = Analytics()->Queue()->Size();
    run->Cmd("hint");
    Board()->NewGameConfirm();
    EXPECT_EQ(Analytics()->Queue()->Size(), before) << "the analytics switch off keeps nothing";
}

TEST_F(GameAnalytics, ScreensAreToldByTheirSceneAndTheDaysCountFromTheFirstUse) {
    Start();
    ASSERT_TRUE(run->Cmd("scene Settings")["ok"]);
    const auto settings = EventsNamed("LoadScene_Settings");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].category, "Screen");
    EXPECT_EQ(settings[0].params.at("dayAfterFirstRun"), "0");
    EXPECT_EQ(settings[0].params.count("gameId"), 0u);
    EXPECT_EQ(store.GetString("FirstRunDate"), "2026-12-24");

    // Half past midnight: a new day, though not a whole day later.
    run->clock().Advance(std::chrono::hours{1});
    ASSERT_TRUE(run->Cmd("scene Statistics")["ok"]);
    EXPECT_EQ(EventsNamed("LoadScene_Statistics").at(0).params.at("dayAfterFirstRun"), "1");
    EXPECT_EQ(EventsNamed("StatisticsOpen").size(), 1u);
    // A damaged date starts the count again rather than failing the event.
    store.SetString("FirstRunDate", "someday");
    EXPECT_EQ(Analytics()->GetDayAfterFirstRun(), 0);
    EXPECT_EQ(store.GetString("FirstRunDate"), "2026-12-25");
}

TEST_F(GameAnalytics, CoinsAndLevelsAreToldWithTheAmountAndThePlayersVisitorOnly) {
    store.SetInt("_AnalyticsConsent", 1);
    Start();
    const std::string player = run->gm()->login->playerId;
    ASSERT_FALSE(player.empty());
    const std::string visitor = AnalyticsManager::VisitorIdOf(player);
    ASSERT_NE(visitor, player);
    Analytics()->AddCurrency(0);
    Analytics()->AddCurrency(30);
    Analytics()->LevelUP(4);
    const auto coins = EventsNamed("CurrencyAccrual");
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[1].params.at("addcoins"), "30");
    EXPECT_EQ(coins[1].value, "30");
    EXPECT_EQ(coins[1].params.at("userId"), visitor);
    const auto level = EventsNamed("LevelUp");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0].params.at("level"), "4");
    EXPECT_EQ(level[0].params.at("userId"), visitor);
    EXPECT_EQ(level[0].order,
              (std::vector<std::string>{"userId", "dayAfterFirstRun", "sessionID", "gameId", "level"}));

    // The identifier that opens the player's cloud backup never reaches the host.
    ASSERT_TRUE(FramesUntil([&] { return Analytics()->Queue()->Size() == 0; }));
    const auto bodies = host.Bodies();
    ASSERT_FALSE(bodies.empty());
    for (const std::string& body : bodies) EXPECT_EQ(body.find(player), std::string::npos) << body;
}

TEST_F(GameAnalytics, TheVisitorIsThePlayersIdentifierOnceSignedInAndNothingGoesWithoutConsent) {
    Start();
    EXPECT_EQ(Analytics()->Endpoint().address, "") << "no consent yet";
    store.SetInt("_AnalyticsConsent", 1);
    // Before a sign-in names the player, the visitor is the device's own.
    run->gm()->login->playerId.clear();
    const std::string device = Analytics()->Endpoint().visitorId;
    EXPECT_EQ(device, store.GetString("_AnalyticsVisitorId"));
    EXPECT_EQ(Analytics()->Endpoint().visitorId, device) << "the device keeps its visitor";

    run->gm()->login->playerId = "0123456789ABCDEF";
    EXPECT_EQ(Analytics()->Endpoint().visitorId, "0123456789abcdef");
    run->gm()->login->playerId = "player-42";
    const std::string named = Analytics()->Endpoint().visitorId;
    ASSERT_EQ(named.size(), 16u);
    EXPECT_EQ(named.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(named, AnalyticsManager::VisitorIdOf("player-42"));
    EXPECT_NE(named, AnalyticsManager::VisitorIdOf("player-43"));
    EXPECT_EQ(Analytics()->Endpoint().address, host.Url());
    EXPECT_EQ(Analytics()->Endpoint().siteId, "5");
}

// ------------------------------------------------------------------ across runs

TEST_F(GameAnalytics, EventsOfARunWithoutTheHostGoOutOnceInTheNextRun) {
    const fs::path folder =
        fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP") : "/tmp") /
        ("analytics-runs-" + std::to_string(std::random_device{}()));
    const std::string file = (folder / "prefs.db").string();
    core::AppSettings::Current().analyticsAddress.clear();  // this run has no host
    {
        core::SqlitePreferenceStore disk(file);
        core::PlayerPrefs::Use(&disk);
        disk.SetInt("_AnalyticsConsent", 1);
        disk.SetString("_Net_CaFile", host.CaFile());
        Start();
        run->Cmd("quit");
        EXPECT_EQ(EventsNamed("SessionEnd").size(), 1u);
        run.reset();
        core::PlayerPrefs::Use(&store);
    }
    EXPECT_EQ(host.Bodies().size(), 0u);

    core::AppSettings::Current().analyticsAddress = host.Url();
    {
        core::SqlitePreferenceStore disk(file);
        core::PlayerPrefs::Use(&disk);
        Start();
        ASSERT_TRUE(FramesUntil([&] { return Analytics()->Queue()->Size() == 0; }));
        run->Cmd("wait 2");
        const auto actions = host.Actions();
        EXPECT_EQ(std::count(actions.begin(), actions.end(), "SessionEnd"), 1)
            << "the last run's end, sent once";
        EXPECT_EQ(std::count(actions.begin(), actions.end(), "NewSessionStart"), 2) << "both runs' starts";
        run.reset();
        core::PlayerPrefs::Use(&store);
    }
    fs::remove_all(folder);
}

// ------------------------------------------------------------------ the error chain

// A queue that cannot keep anything: every event fails.
class BrokenQueue : public AnalyticsQueue {
public:
    void Push(const std::string&) override { throw std::runtime_error("the queue is broken"); }
    std::vector<Item> Front(size_t) override { return {}; }
    void Remove(const std::vector<long long>&) override {}
    size_t Size() const override { return 0; }
    size_t Capacity() const override { return 1; }
    long long Dropped() const override { return 0; }
};

TEST_F(GameAnalytics, AFailingErrorEventIsReportedOnceAndTheChainEnds) {
    Start();
    run->Cmd("button BoardHelp");
    auto* errors = run->gm()->errors;
    Analytics()->UseQueue(std::make_unique<BrokenQueue>());
    const int before = errors->reported;
    errors->HandleException("[StartNewGame]", "the first failure", core::LogWarning);
    EXPECT_EQ(errors->reported, before + 2) << "the failure, then the error event's own failure";
    EXPECT_EQ(errors->chainsEnded, 1);
    EXPECT_EQ(store.GetString("_Errors_LastError"), "the queue is broken");

    // A working queue takes the error event with its tag and type name.
    Analytics()->UseQueue(std::make_unique<Spider::MemoryAnalyticsQueue>(10));
    errors->HandleException("[LoadGame]", "trace", core::LogWarning);
    const auto sent = EventsNamed("errors");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.at("errorLogString"), "[LoadGame]");
    EXPECT_EQ(sent[0].params.at("errorType"), "Warning");
    EXPECT_EQ(errors->chainsEnded, 1);
}

}  // namespace
