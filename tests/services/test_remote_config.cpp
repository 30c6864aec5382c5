// The fetch of the remote configuration against a local server: what an answer
// changes, what a failure leaves alone, and the fetch of a whole game's start.
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "services/AdsManager.h"
#include "services/CloudManager.h"
#include "services/DefaultSettingsKeys.h"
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
