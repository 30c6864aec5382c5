// The anonymous identifier of the device and the promotional message check.
#include <gtest/gtest.h>

#include <set>

#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "progress/Player.h"
#include "services/AdsManager.h"
#include "services/DefaultSettingsKeys.h"
#include "services/ErrorsHandlerManager.h"
#include "services/LoginManager.h"
#include "services/PromoMessageManager.h"
#include "services/RemoteConfigManager.h"
#include "support/GameFixture.h"

using Spider::LoginManager;
using Spider::PromoKey;
using Spider::PromoMessageManager;
using namespace std::chrono;

namespace {

TEST(AnonymousId, MadeOnceFromRandomBitsAndKept) {
    std::set<std::string> seen;
    for (int device = 0; device < 4; ++device) {
        core::MemoryPreferenceStore store;
        core::PlayerPrefs::Use(&store);
        const std::string id = LoginManager::AnonymousId();
        EXPECT_TRUE(LoginManager::IsAnonymousId(id)) << id;
        EXPECT_EQ(store.GetString(Spider::ServiceKeys::AnonymousId), id);
        EXPECT_EQ(LoginManager::AnonymousId(), id);
        seen.insert(id);
        // A kept text that is no identifier is replaced.
        store.SetString(Spider::ServiceKeys::AnonymousId, "not-an-id");
        EXPECT_TRUE(LoginManager::IsAnonymousId(LoginManager::AnonymousId()));
        core::PlayerPrefs::Use(nullptr);
    }
    EXPECT_EQ(seen.size(), 4u);
    for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789ABCDEF",
                            "0123456789abcdef0123456789abcdeg"})
        EXPECT_FALSE(LoginManager::IsAnonymousId(bad)) << bad;
}

// The check inside a started game, on a clock the test sets.
class PromoMessage : public testsupport::GameTest {
protected:
    void SetUp() override {
        testsupport::GameTest::SetUp();
        store.SetInt("isFirstRun", 1);
        store.SetInt("isFirstRun5.10", 1);
        run = std::make_unique<testsupport::GameRun>();
        ASSERT_TRUE(run->Cmd("start")["ok"]);
        promo = run->gm()->promo;
        promo->now = [this] { return today; };
        store.DeleteKey(PromoKey::lastMessageDate);
        store.DeleteKey(PromoKey::lastMessageNumer);
    }
    void TearDown() override {
        run.reset();
        testsupport::GameTest::TearDown();
    }
    bool Check(const std::string& message) {
        run->gm()->remoteConfig->_promoMessageJson = message;
        return promo->OnApplyRemoteConfig();
    }
    static std::string Message(const std::string& date, int number, const std::string& enabled = "true") {
        return R"({"isEnabled":")" + enabled + R"(","messageNumber":)" + std::to_string(number) +
               R"(,"date":")" + date + R"(","en":"Hello","ru":"Привет"})";
    }

    std::unique_ptr<testsupport::GameRun> run;
    PromoMessageManager* promo = nullptr;
    PromoMessageManager::LocalTime today = local_days{2024y / March / 5} + hours{15};
};

TEST_F(PromoMessage, AMessageIsTakenOnceFromItsDateOn) {
    EXPECT_TRUE(Check(Message("3/05/2024", 1)));
    EXPECT_EQ(store.GetString(PromoKey::lastMessageDate), "3/05/2024");
    EXPECT_EQ(store.GetInt(PromoKey::lastMessageNumer), 1);
    EXPECT_FALSE(Check(Message("3/05/2024", 1)));   // the same again
    EXPECT_TRUE(Check(Message("2024-03-05", 2)));   // the same date, a higher number
    EXPECT_FALSE(Check(Message("05.03.2024", 2)));  // not higher
    EXPECT_FALSE(Check(Message("06.03.2024", 1)));  // tomorrow
    EXPECT_EQ(store.GetString(PromoKey::lastMessageDate), "2024-03-05");
    today += days{1};
    EXPECT_TRUE(Check(Message("06.03.2024", 1)));  // taken on its date
    EXPECT_EQ(promo->messagesTaken, 3);
}

TEST_F(PromoMessage, WithoutAClockOfItsOwnTheCheckReadsTheGameClock) {
    promo->now = nullptr;
    run->clock().Set(today);
    EXPECT_FALSE(Check(Message("06.03.2024", 1)));  // tomorrow by the game's clock
    EXPECT_TRUE(Check(Message("05.03.2024", 1)));
}

TEST_F(PromoMessage, TheSwitchAndTheFirstRunDecide) {
    EXPECT_FALSE(Check(Message("3/05/2024", 1, "false")));
    EXPECT_FALSE(store.HasKey(PromoKey::lastMessageDate));
    run->gm()->startedFirstRun = true;
    run->gm()->ads->isEnabled = true;
    EXPECT_FALSE(Check(Message("3/05/2024", 1, " TRUE ")));
    run->gm()->ads->isEnabled = false;
    EXPECT_TRUE(Check(Message("3/05/2024", 1, " TRUE ")));
}

TEST_F(PromoMessage, AMessageThatDoesNotReadStoresNothing) {
    for (const char* text :
         {"{\"isEnabled\":\"maybe\",\"date\":\"3/05/2024\"}", "{\"isEnabled\":", "[1]",
          "{\"date\":\"3/05/2024\",\"en\":\"Hello\"}", "{\"isEnabled\":\"true\",\"messageNumber\":\"one\"}",
          // Numbers that are no 32-bit whole number are refused before they are used.
          "{\"isEnabled\":\"true\",\"messageNumber\":1e10,\"date\":\"3/05/2024\"}",
          "{\"isEnabled\":\"true\",\"messageNumber\":-1e10,\"date\":\"3/05/2024\"}",
          "{\"isEnabled\":\"true\",\"messageNumber\":18446744073709551615,\"date\":\"3/05/2024\"}",
          "{\"isEnabled\":\"true\",\"messageNumber\":2.5,\"date\":\"3/05/2024\"}"}) {
        const int reported = run->gm()->errors->reported;
        EXPECT_FALSE(Check(text)) << text;
        EXPECT_FALSE(store.HasKey(PromoKey::lastMessageDate)) << text;
        EXPECT_EQ(run->gm()->errors->reported, reported + 1) << text;
    }
    EXPECT_NE(store.GetString(Spider::ErrorKey::LastError).find("messageNumber"), std::string::npos)
        << store.GetString(Spider::ErrorKey::LastError);
    // A whole number written with a fraction is the number.
    EXPECT_TRUE(Check(R"({"isEnabled":"true","messageNumber":2.0,"date":"3/05/2024","en":"Hello"})"));
    EXPECT_EQ(store.GetInt(PromoKey::lastMessageNumer), 2);
}

TEST_F(PromoMessage, AConfigurationWithoutAMessageIsNoError) {
    // The first run's empty text, a configuration without the section ("{}") and a null section.
    for (const char* text : {"", "  ", "{}", "null"}) {
        store.DeleteKey(Spider::ErrorKey::LastError);
        const int reported = run->gm()->errors->reported;
        EXPECT_FALSE(Check(text)) << text;
        EXPECT_EQ(run->gm()->errors->reported, reported) << text;
        EXPECT_FALSE(store.HasKey(Spider::ErrorKey::LastError))
            << text << ": " << store.GetString(Spider::ErrorKey::LastError);
        EXPECT_FALSE(store.HasKey(PromoKey::lastMessageDate)) << text;
    }
    // An answer of the service without the section reaches the check through the load event.
    const int reported = run->gm()->errors->reported;
    run->gm()->remoteConfig->ApplyRemoteSettings(
        {Spider::RemoteConfigResponse::Remote, {{"_backgroundIndex", 4}, {"_isXPEnabled", true}}});
    EXPECT_EQ(run->gm()->remoteConfig->GetPromoMessage(), "{}");
    EXPECT_EQ(run->gm()->errors->reported, reported);
    EXPECT_FALSE(store.HasKey(Spider::ErrorKey::LastError)) << store.GetString(Spider::ErrorKey::LastError);
}

TEST_F(PromoMessage, DatesOfTheThreePatterns) {
    const local_days march5{2024y / March / 5};
    const std::pair<const char*, PromoMessageManager::LocalTime> cases[] = {
        {"3/05/2024", march5},
        {"03/05/2024", march5},
        {"2024-03-05", march5},
        {"05.03.2024", march5},
        {"3/5/2024", today},
        {"2024-3-05", today},
        {"5.03.2024", today},
        {"13/05/2024", today},
        {"02/30/2024", today},
        {"3/05/2024 ", today},
        {"", today},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(promo->GetDateTime(text), expected) << text;
}

}  // namespace

namespace {

class SignIn : public testsupport::GameTest {};

TEST_F(SignIn, TheIdentifierLastsFromRunToRunAndASecondSignInChangesNothing) {
    store.SetInt("isFirstRun", 1);
    store.SetInt("isFirstRun5.10", 1);
    std::string first;
    {
        testsupport::GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        first = run.gm()->login->playerId;
        EXPECT_TRUE(LoginManager::IsAnonymousId(first)) << first;
        EXPECT_EQ(run.gm()->player->ID, first);
        int again = 0;
        run.gm()->login->signedIn.Add([&] { ++again; });
        run.gm()->login->SignInAnonymously("test");
        EXPECT_EQ(again, 0);
        EXPECT_EQ(run.gm()->login->playerId, first);
    }
    testsupport::GameRun next;
    ASSERT_TRUE(next.Cmd("start")["ok"]);
    EXPECT_EQ(next.gm()->login->playerId, first);
}

}  // namespace
