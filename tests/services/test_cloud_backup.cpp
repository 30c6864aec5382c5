// The cloud backup screen against a local WebDAV folder: a backup on one
// device restored on a fresh one, and the failures the screen reports.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "core/MemoryPreferenceStore.h"
#include "progress/StatisticsManager.h"
#include "services/CloudDataPanel.h"
#include "services/CloudDataService.h"
#include "services/CloudManager.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LocalServer.h"
#include "services/LoginManager.h"
#include "support/GameFixture.h"
#include "ui/LocalizationManager.h"

using Spider::CloudDataKeys;
using Spider::ServiceKeys;
using spider_test::LocalServer;

namespace {

// One device: its own store and a run of the game on it.
struct Device {
    core::MemoryPreferenceStore store;
    std::unique_ptr<testsupport::GameRun> run;

    Device() {
        store.SetInt("isFirstRun", 1);
        store.SetInt("isFirstRun5.10", 1);
        store.SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 1);
    }
    void UseCloud(const LocalServer& server, const std::string& url, const std::string& password) {
        store.SetString(ServiceKeys::CloudUrl, url);
        store.SetString(ServiceKeys::CloudUser, LocalServer::kUser);
        store.SetString(ServiceKeys::CloudPassword, password);
        store.SetString(ServiceKeys::CaFile, server.CaFile());
    }
    // Starts the game and opens the backup screen; answers its panel once the cloud has answered.
    Spider::CloudDataPanel* OpenBackup() {
        core::PlayerPrefs::Use(&store);
        run = std::make_unique<testsupport::GameRun>();
        EXPECT_TRUE(run->Cmd("start")["ok"]);
        EXPECT_TRUE(run->Cmd("scene CloudUserData")["ok"]);
        Settle();
        return run->gm()->cloudManager->Panel;
    }
    // Frames until every transfer is answered.
    void Settle() {
        for (int i = 0; i < 2000 && !run->gm()->httpClient->Idle(); ++i) {
            run->Cmd("frames 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run->Cmd("frames 1");
    }
    void Press(const std::string& button) {
        const auto r = run->Cmd("button " + button);
        EXPECT_TRUE(r["ok"]) << r.dump();
        Settle();
    }
    std::string Statistics() { return run->gm()->statisticsManager->GetStatisticsString(); }
    void Close() {
        run.reset();
        core::PlayerPrefs::Use(nullptr);
    }
    ~Device() { Close(); }
};

bool Has(const std::string& text, const std::string& key) {
    return text.find(Spider::Phrase(key)) != std::string::npos;
}

// Every statistic of the text set to a value of its own.
std::string Numbered(const std::string& statistics) {
    std::stringstream in(statistics);
    std::string piece, out;
    int n = 1;
    while (std::getline(in, piece, '/')) {
        std::vector<std::string> parts;
        std::stringstream p(piece);
        std::string part;
        while (std::getline(p, part, '|')) parts.push_back(part);
        parts[2] = std::to_string(n++ * 7);
        std::string joined;
        for (const auto& x : parts) joined += x + "|";
        out += (out.empty() ? "" : "/") + joined;
    }
    return out;
}

class CloudBackup : public ::testing::Test {
protected:
    void SetUp() override {
        if (LocalServer::ApacheBinary().empty())
            GTEST_SKIP() << "apache2 is not installed (scripts/install-deps.sh installs it): no local server";
        ASSERT_TRUE(server.Start()) << server.error;
    }
    LocalServer server;
};

TEST_F(CloudBackup, ABackupRestoredOnAFreshDeviceGivesTheSameStatistics) {
    std::string saved, id;
    {
        Device first;
        first.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = first.OpenBackup();
        ASSERT_NE(panel, nullptr);
        id = first.run->gm()->login->playerId;
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
        EXPECT_NE(panel->Result().find(id), std::string::npos);
        EXPECT_TRUE(panel->btnSave->interactable);
        EXPECT_FALSE(panel->btnRestore->interactable);

        first.run->gm()->statisticsManager->SetStatisticsFromString(Numbered(first.Statistics()));
        saved = first.Statistics();
        first.Press("btnSave");
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
        EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::Error)) << panel->Result();
        EXPECT_TRUE(panel->btnRestore->interactable);
    }
    // One resource per key, in the player's folder.
    std::ifstream file(server.DavPath(id + "/userData.json"));
    ASSERT_TRUE(file.good());
    const auto record = nlohmann::ordered_json::parse(file);
    EXPECT_EQ(record["userID"], id);
    EXPECT_EQ(record["StatisticsString"], saved);
    EXPECT_EQ(record.begin().key(), "userID");
    EXPECT_TRUE(std::filesystem::exists(server.DavPath(id + "/userName.json")));

    // A fresh device of the same player.
    Device second;
    second.store.SetString(ServiceKeys::AnonymousId, id);
    second.UseCloud(server, server.DavUrl() + "/", LocalServer::kPassword);
    auto* panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(second.Statistics(), saved);
    std::string lastSaved = Spider::Phrase(CloudDataKeys::isLastSaved);
    lastSaved.replace(lastSaved.find("{a}"), 3, Spider::TodayRecordDate());
    EXPECT_NE(panel->Result().find(lastSaved), std::string::npos) << panel->Result();
    ASSERT_TRUE(panel->btnRestore->interactable);
    second.Press("btnRestore");
    EXPECT_EQ(second.Statistics(), saved);
    std::string restored = Spider::Phrase(CloudDataKeys::isRestored);
    restored.replace(restored.find("{a}"), 3, Spider::TodayRecordDate());
    EXPECT_NE(panel->Result().find(restored), std::string::npos) << panel->Result();
}

TEST_F(CloudBackup, FailuresAreReportedOnThePanelAndLeaveOnlyExit) {
    struct Case {
        const char* what;
        std::string url;
        std::string password;
        const char* line;
    };
    const Case cases[] = {
        {"wrong password (401)", server.DavUrl(), "not-the-password", CloudDataKeys::WrongCredentials},
        {"nothing listening", "https" + LocalServer::UnreachableUrl().substr(4), LocalServer::kPassword,
         CloudDataKeys::Error},
        {"no address", "", LocalServer::kPassword, CloudDataKeys::NoAddress},
        {"an address without TLS", server.HttpUrl("dav"), LocalServer::kPassword, CloudDataKeys::NotSecure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Device device;
        device.UseCloud(server, c.url, c.password);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Has(panel->Result(), c.line)) << panel->Result();
        EXPECT_FALSE(panel->btnSave->interactable);
        EXPECT_FALSE(panel->btnRestore->interactable);
        EXPECT_TRUE(panel->btnExit->interactable);
        EXPECT_FALSE(panel->storageService->dataIsLoaded);
        // The password is never shown in the clear.
        EXPECT_EQ(panel->Result().find(c.password), std::string::npos);
        EXPECT_EQ(panel->inputPassword->ShownText().find(c.password), std::string::npos);
    }
}

TEST_F(CloudBackup, WithTheSwitchOffOnlyTheIdentifierIsShownAndNothingIsAsked) {
    Device device;
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    device.store.SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 0);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Result(),
              Spider::Phrase(CloudDataKeys::ID) + ": " + device.run->gm()->login->playerId + "\n \n");
    EXPECT_FALSE(panel->btnSave->interactable);
    EXPECT_FALSE(panel->btnRestore->interactable);
}

TEST_F(CloudBackup, TheFieldsTypedOnTheScreenAreKeptAndAskedAtOnce) {
    Device device;
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoAddress)) << panel->Result();
    device.store.SetString(ServiceKeys::CaFile, server.CaFile());
    for (const auto& [field, text] :
         {std::pair{"inputAddress", server.DavUrl()}, std::pair{"inputUser", std::string(LocalServer::kUser)},
          std::pair{"inputPassword", std::string(LocalServer::kPassword)}}) {
        ASSERT_TRUE(device.run->Cmd(std::string("focus ") + field)["ok"]);
        const auto typed = device.run->Cmd("type " + text);
        ASSERT_TRUE(typed["ok"]) << typed.dump();
        EXPECT_EQ(typed.dump().find(LocalServer::kPassword), std::string::npos);
        ASSERT_TRUE(device.run->Cmd("key Enter")["ok"]);
        device.Settle();
    }
    EXPECT_EQ(device.store.GetString(ServiceKeys::CloudUrl), server.DavUrl());
    EXPECT_EQ(device.store.GetString(ServiceKeys::CloudPassword), LocalServer::kPassword);
    std::string dots;
    for (size_t i = 0; i < std::strlen(LocalServer::kPassword); ++i) dots += "\u2022";
    EXPECT_EQ(panel->inputPassword->ShownText(), dots);
    // With the right credentials the empty folder answers.
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
    EXPECT_TRUE(panel->btnSave->interactable);
}

TEST(CloudRecord, FormsOfTheStoredValues) {
    EXPECT_EQ(Spider::RecordDate(2024, 3, 5), "05.03.2024");
    const std::pair<const char*, nlohmann::json> names[] = {{"42", 42},     {"-7", -7}, {"2.5", 2.5},
                                                            {"Ann", "Ann"}, {"", ""},   {"12abc", "12abc"}};
    for (const auto& [text, stored] : names) {
        EXPECT_EQ(Spider::NumberOrText(text), stored) << text;
        EXPECT_EQ(Spider::NumberOrText(text).type(), stored.type()) << text;
    }
    Spider::UserDataObject u;
    u.userID = "id";
    u.StatisticsString = "a|Chars|1|x|";
    u.lastUpdate = "05.03.2024";
    EXPECT_EQ(
        u.ToJsonText(),
        R"({"userID":"id","userName":"","StatisticsString":"a|Chars|1|x|","AchievementsString":"","lastUpdate":"05.03.2024"})");
    const auto back = Spider::UserDataObject::FromJson(nlohmann::json::parse(u.ToJsonText()));
    EXPECT_EQ(back.StatisticsString, u.StatisticsString);
    EXPECT_THROW(Spider::UserDataObject::FromJson(nlohmann::json::parse(R"({"userID": 5})")), std::exception);
    EXPECT_THROW(Spider::UserDataObject::FromJson(nlohmann::json::parse("[]")), std::exception);
}

}  // namespace
