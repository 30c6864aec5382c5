// The fetch of the remote configuration against a local server: what an answer
// changes, what a failure leaves alone, and the fetch of a whole game's start.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "services/AdsManager.h"
#include "services/CloudManager.h"
#include "services/DefaultSettingsKeys.h"
#include "services/ErrorsHandlerManager.h"
#include "services/PromoMessageManager.h"
#include "services/RemoteConfigManager.h"
#include "services/ServerFixture.h"
#include "support/GameFixture.h"

using Spider::RemoteConfigManager;
using Spider::ServiceKeys;
using Spider::net::HttpClient;

namespace {

const char* kDocument = R"({"_isXPEnabled": true, "_backgroundIndex": 9, "_freeDecks": "1,2,3",
  "_isCloudUserDataEnable": true, "_isAdsEnabled": true, "_adv_easy": {"points": 12},
  "PromoMessage": {"isEnabled": "true", "messageNumber": 1, "date": "2020-01-01", "en": "Welcome back"}})";

class RemoteConfigFetch : public spider_test::ServerTest {
protected:
    void SetUp() override {
        spider_test::ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core::PlayerPrefs::Use(&store);
        config = holder.AddComponent<RemoteConfigManager>();
        config->fetchTimeoutMs = 2000;
        config->ReadLocalRemoteSettings();
        config->LoadEvent.Add([this] { ++loads; });
        engine::Log::ClearRecent();
    }
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }

    void FetchNow(const std::string& url) {
        config->Fetch(client, url);
        ASSERT_TRUE(Pump(client));
    }
    static bool Warned() {
        const auto& lines = engine::Log::Recent();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("[RemoteConfigFetch]") != std::string::npos;
        });
    }

    core::MemoryPreferenceStore store;
    engine::View holder{"Managers"};
    RemoteConfigManager* config = nullptr;
    HttpClient client;
    int loads = 0;
};

TEST_F(RemoteConfigFetch, AFreshDocumentChangesTheValuesOnceAndIsKeptWithItsETag) {
    server.Serve("config.json", kDocument);
    FetchNow(server.HttpUrl("config.json"));
    EXPECT_FALSE(Warned());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(config->isXPEnabled());
    EXPECT_EQ(config->GetDefaultBackground(), 9);
    EXPECT_EQ(config->_freeDecks, "1,2,3");
    EXPECT_EQ(config->GetAdvDifficultSettings(Spider::AdventureDifficult::Easy), R"({"points":12})");
    // A key the document lacks reads as nothing, and the local copy says so too.
    EXPECT_EQ(config->_freeBacks, "");
    EXPECT_EQ(store.GetInt(Spider::DefaultSettingsKeys::DefaultBackgroundIndex), 9);
    EXPECT_EQ(store.GetString(Spider::DefaultSettingsKeys::freeBacks), "");
    EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigDocument), kDocument);
    EXPECT_NE(store.GetString(ServiceKeys::RemoteConfigETag), "");
    EXPECT_EQ(config->fetchesStarted, 1);
}

TEST_F(RemoteConfigFetch, NotModifiedAppliesTheKeptCopy) {
    server.Serve("config.json", kDocument);
    FetchNow(server.HttpUrl("config.json"));
    ASSERT_EQ(loads, 1);
    // The kept copy differs from the server's file: only a 304 brings it back.
    store.SetString(ServiceKeys::RemoteConfigDocument, R"({"_backgroundIndex": 4})");
    FetchNow(server.HttpUrl("config.json"));
    EXPECT_FALSE(Warned());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(config->GetDefaultBackground(), 4);
    EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigDocument), R"({"_backgroundIndex": 4})");
}

TEST_F(RemoteConfigFetch, AFailedOrUnreadableAnswerChangesNothingAndIsAWarning) {
    server.Serve("malformed.json", R"({"_isXPEnabled": true, "_backgroundIndex": nine})");
    server.Serve("truncated.json", R"({"_isXPEnabled": true, "_backgroundIndex": 9, "_freeDe)");
    server.Serve("list.json", R"([{"_backgroundIndex": 9}])");
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"missing document (404)", server.HttpUrl("missing.json")},
        {"server error (500)", server.HttpUrl("cgi/fail.cgi")},
        {"stalled past the time-out", server.HttpUrl("cgi/stall.cgi")},
        {"nothing listening", spider_test::LocalServer::UnreachableUrl()},
        {"malformed JSON", server.HttpUrl("malformed.json")},
        {"truncated JSON", server.HttpUrl("truncated.json")},
        {"JSON that is not an object", server.HttpUrl("list.json")},
    };
    config->fetchTimeoutMs = 400;
    const std::string kept = R"({"_backgroundIndex": 5})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.SetString(ServiceKeys::RemoteConfigDocument, kept);
        store.SetString(ServiceKeys::RemoteConfigETag, "\"kept\"");
        engine::Log::ClearRecent();
        loads = 0;
        FetchNow(c.url);
        EXPECT_TRUE(Warned());
        EXPECT_EQ(loads, 0);
        EXPECT_FALSE(config->isXPEnabled());
        EXPECT_EQ(config->GetDefaultBackground(), 17);
        EXPECT_FALSE(store.HasKey(Spider::DefaultSettingsKeys::DefaultBackgroundIndex));
        EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigDocument), kept);
        EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigETag), "\"kept\"");
        EXPECT_FALSE(config->fetchInFlight);
    }
}

// A configuration host that names each version of its document by a number,
// as many hosts do: two hosts at the same version give the same ETag and answer
// 304 to it, whatever their documents hold.
class VersionedHost {
public:
    explicit VersionedHost(std::string document) : document_(std::move(document)) {
        server_.Get("/config.json", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string tag = req.get_header_value("If-None-Match");
            {
                std::lock_guard lock(mutex_);
                ifNoneMatch_.push_back(tag);
            }
            res.set_header("ETag", "\"1\"");
            if (tag == "\"1\"")
                res.status = 304;
            else
                res.set_content(document_, "application/json");
        });
        server_.set_keep_alive_max_count(1);  // no connection outlives its answer
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 200 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~VersionedHost() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    bool Running() const { return server_.is_running(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config.json"; }
    // The If-None-Match of every request, in order ("" for none).
    std::vector<std::string> IfNoneMatch() const {
        std::lock_guard lock(mutex_);
        return ifNoneMatch_;
    }

private:
    std::string document_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> ifNoneMatch_;
};

class RemoteConfigHosts : public ::testing::Test {
protected:
    void SetUp() override {
        core::PlayerPrefs::Use(&store);
        config = holder.AddComponent<RemoteConfigManager>();
        config->fetchTimeoutMs = 2000;
        config->ReadLocalRemoteSettings();
        ASSERT_TRUE(first.Running() && second.Running());
    }
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }
    void FetchNow(const std::string& url) {
        config->Fetch(client, url);
        for (int i = 0; i < 2000 && !client.Idle(); ++i) {
            client.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        client.Deliver();
        ASSERT_TRUE(client.Idle());
    }

    core::MemoryPreferenceStore store;
    engine::View holder{"Managers"};
    RemoteConfigManager* config = nullptr;
    HttpClient client;
    VersionedHost first{R"({"_backgroundIndex": 9})"};
    VersionedHost second{R"({"_backgroundIndex": 4})"};
};

TEST_F(RemoteConfigHosts, TheETagGoesBackOnlyToTheAddressItCameFrom) {
    FetchNow(first.Url());
    EXPECT_EQ(config->GetDefaultBackground(), 9);
    FetchNow(first.Url());  // the same address: its ETag, its 304, its kept document
    EXPECT_EQ(first.IfNoneMatch(), (std::vector<std::string>{"", "\"1\""}));
    EXPECT_EQ(config->GetDefaultBackground(), 9);

    // The address changes: the new host never sees the old host's ETag, and its
    // own document is taken.
    FetchNow(second.Url());
    EXPECT_EQ(second.IfNoneMatch(), (std::vector<std::string>{""}));
    EXPECT_EQ(config->GetDefaultBackground(), 4);
    EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigDocument), R"({"_backgroundIndex": 4})");
    EXPECT_EQ(store.GetString(ServiceKeys::RemoteConfigDocumentUrl), second.Url());

    // And back: the first host's ETag is not sent again, for the kept document is the second's.
    FetchNow(first.Url());
    EXPECT_EQ(first.IfNoneMatch().back(), "");
    EXPECT_EQ(config->GetDefaultBackground(), 9);
}

TEST_F(RemoteConfigHosts, A304ForAnAddressWhoseDocumentIsNotKeptChangesNothing) {
    FetchNow(first.Url());
    ASSERT_EQ(config->GetDefaultBackground(), 9);
    // The kept document is another address's; this one answers 304 all the same.
    store.SetString(ServiceKeys::RemoteConfigDocumentUrl, second.Url());
    engine::Log::ClearRecent();
    int loads = 0;
    config->LoadEvent.Add([&] { ++loads; });
    Spider::net::HttpResponse notModified;
    notModified.status = 304;
    config->OnFetched(notModified, first.Url());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(config->GetDefaultBackground(), 9);
    const auto& log = engine::Log::Recent();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("[RemoteConfigFetch]") != std::string::npos && l.find("304") != std::string::npos;
    }));
}

TEST(RemoteConfigAddress, AnAddressOnThisMachineIsKnownByItsHost) {
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8080/config.json", true},
        {"https://127.1.2.3/config.json", true},
        {"http://localhost/config.json", true},
        {"http://LOCALHOST:81", true},
        {"http://[::1]:8080/config.json", true},
        {"http://player@127.0.0.1/config.json", true},
        {"http://127.0.0.1.example.org/config.json", false},
        {"http://example.org/config.json?host=127.0.0.1", false},
        {"http://example.org/127.0.0.1", false},
        {"http://localhost.example.org/", false},
        {"http://127.0.0.1@example.org/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"http://127.0.0/", false},
        {"http://[::2]/", false},
        {"127.0.0.1", false},
        {"", false},
    };
    for (const auto& [url, loopback] : cases)
        EXPECT_EQ(RemoteConfigManager::IsLoopbackUrl(url), loopback) << url;
}

// The whole game: the fetch starts with the sign-in and its values reach the
// managers that follow the configuration.
class RemoteConfigAtStart : public testsupport::GameTest {
protected:
    void SetUp() override {
        testsupport::GameTest::SetUp();
        store.SetInt("isFirstRun", 1);
        store.SetInt("isFirstRun5.10", 1);
    }
    void StartOnline(testsupport::GameRun& run) {
        run.backend.platform().forcedNetwork = 1;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        for (int i = 0; i < 2000 && !run.gm()->httpClient->Idle(); ++i) {
            run.Cmd("frames 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.Cmd("frames 1");
    }
};

TEST_F(RemoteConfigAtStart, WithoutAnAddressNoFetchIsMade) {
    testsupport::GameRun run;
    StartOnline(run);
    EXPECT_EQ(run.gm()->remoteConfig->fetchesStarted, 0);
    EXPECT_TRUE(run.gm()->httpClient->Idle());
    EXPECT_FALSE(store.HasKey(ServiceKeys::RemoteConfigDocument));
}

TEST_F(RemoteConfigAtStart, AHostOnThisMachineIsAskedWithNoOutsideNetwork) {
    VersionedHost host(R"({"_backgroundIndex": 6})");
    ASSERT_TRUE(host.Running());
    struct Case {
        std::string url;
        int fetches;
    };
    const Case cases[] = {
        {host.Url(), 1},
        {"http://192.0.2.1/config.json", 0},  // an outside host: no fetch without the network
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        store.SetString(ServiceKeys::RemoteConfigUrl, c.url);
        store.DeleteKey(Spider::DefaultSettingsKeys::DefaultBackgroundIndex);
        testsupport::GameRun run;
        run.backend.platform().forcedNetwork = 0;  // no interface but the loopback one is up
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        for (int i = 0; i < 2000 && !run.gm()->httpClient->Idle(); ++i) {
            run.Cmd("frames 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.Cmd("frames 1");
        EXPECT_EQ(run.gm()->remoteConfig->fetchesStarted, c.fetches);
        EXPECT_EQ(run.gm()->remoteConfig->GetDefaultBackground(), c.fetches ? 6 : 17);
    }
}

TEST_F(RemoteConfigAtStart, AConfigurationWithoutAPromotionalMessageIsNoError) {
    VersionedHost host(R"({"_backgroundIndex": 6, "_isXPEnabled": true})");
    ASSERT_TRUE(host.Running());
    store.SetString(ServiceKeys::RemoteConfigUrl, host.Url());
    testsupport::GameRun run;
    StartOnline(run);
    ASSERT_EQ(run.gm()->remoteConfig->GetDefaultBackground(), 6);
    EXPECT_EQ(run.gm()->remoteConfig->GetPromoMessage(), "{}");
    EXPECT_EQ(run.gm()->errors->reported, 0);
    EXPECT_FALSE(store.HasKey(Spider::ErrorKey::LastError)) << store.GetString(Spider::ErrorKey::LastError);
    EXPECT_FALSE(store.HasKey(Spider::PromoKey::lastMessageDate));
}

TEST_F(RemoteConfigAtStart, TheFetchOfTheRunReachesTheListeners) {
    if (spider_test::LocalServer::ApacheBinary().empty()) GTEST_SKIP() << "apache2 is not installed";
    spider_test::LocalServer server;
    ASSERT_TRUE(server.Start()) << server.error;
    server.Serve("config.json", kDocument);
    store.SetString(ServiceKeys::RemoteConfigUrl, " " + server.HttpUrl("config.json") + " ");
    testsupport::GameRun run;
    StartOnline(run);
    auto* gm = run.gm();
    EXPECT_EQ(gm->remoteConfig->fetchesStarted, 1);
    EXPECT_TRUE(gm->remoteConfig->isXPEnabled());
    EXPECT_TRUE(gm->cloudManager->isEnable);
    EXPECT_TRUE(gm->ads->isEnabled);
    EXPECT_EQ(store.GetInt(Spider::DefaultSettingsKeys::DefaultBackgroundIndex), 9);
    // The promotional message is due and shown on the table.
    const auto state = run.Cmd("state");
    ASSERT_TRUE(state["dialog"].is_object()) << state.dump();
    EXPECT_EQ(state["dialog"]["text"], "Welcome back");
    EXPECT_EQ(store.GetString(Spider::PromoKey::lastMessageDate), "2020-01-01");
    // Nothing more is asked in this run.
    EXPECT_TRUE(gm->httpClient->Idle());
}

}  // namespace
