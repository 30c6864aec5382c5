// The cloud backup screen against a local WebDAV folder: a backup on one
// device restored on a fresh one, and the failures the screen reports.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "app/Host.h"
#include "progress/Player.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsUploader.h"
#include "services/CloudDataPanel.h"
#include "services/CloudDataService.h"
#include "services/CloudManager.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LocalServer.h"
#include "services/LoginManager.h"
#include "support/GameFixture.h"
#include "ui/DialogControl.h"
#include "ui/LocalizationManager.h"

using Spider::CloudDataKeys;
using Spider::ServiceKeys;
using spider_test::LocalServer;

namespace {

namespace fs = std::filesystem;

// The record date of the day every run's clock stands at (testsupport::GameRun::kNow).
const std::string kToday = "24.12.2026";

// One device: its own data folder with the game's store in it, and a run of the game on it.
struct Device {
    fs::path folder;
    std::unique_ptr<core::PreferenceStore> store;
    std::unique_ptr<testsupport::GameRun> run;

    Device() {
        folder = fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP") : "/tmp") /
                 ("cloud-device-" + std::to_string(std::random_device{}()));
        store = app::OpenStore(folder.string());
        store->SetInt("isFirstRun", 1);
        store->SetInt("isFirstRun5.10", 1);
        store->SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 1);
    }
    void UseCloud(const LocalServer& server, const std::string& url, const std::string& password) {
        store->SetString(ServiceKeys::CloudUrl, url);
        store->SetString(ServiceKeys::CloudUser, LocalServer::kUser);
        store->SetString(ServiceKeys::CloudPassword, password);
        store->SetString(ServiceKeys::CaFile, server.CaFile());
    }
    // Starts the game and opens the backup screen; answers its panel once the cloud has answered.
    Spider::CloudDataPanel* OpenBackup() {
        core::PlayerPrefs::Use(store.get());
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
    // Types into a field of the screen as a player does, ending the edit with Enter.
    void Type(const std::string& field, const std::string& text) {
        EXPECT_TRUE(run->Cmd("focus " + field)["ok"]);
        EXPECT_TRUE(run->Cmd("type " + text)["ok"]);
        EXPECT_TRUE(run->Cmd("key Enter")["ok"]);
    }
    std::string Statistics() { return run->gm()->statisticsManager->GetStatisticsString(); }
    // The analytics events of that name waiting to be sent.
    size_t EventsNamed(const std::string& name) {
        size_t n = 0;
        for (const auto& item : Spider::AnalyticsManager::Of(run->gm())->Queue()->Front(10000)) {
            Spider::AnalyticsRecord r;
            n += Spider::AnalyticsRecord::FromText(item.text, r) && r.action == name;
        }
        return n;
    }
    // The application quits; the data folder stays for the next run.
    void Quit() {
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        store.reset();
        store = app::OpenStore(folder.string());
    }
    ~Device() {
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        store.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

bool Has(const std::string& text, const std::string& key) {
    return text.find(Spider::Phrase(key)) != std::string::npos;
}

// Every statistic of the text set to a value of its own, a multiple of step.
std::string Numbered(const std::string& statistics, int step = 7) {
    std::stringstream in(statistics);
    std::string piece, out;
    int n = 1;
    while (std::getline(in, piece, '/')) {
        std::vector<std::string> parts;
        std::stringstream p(piece);
        std::string part;
        while (std::getline(p, part, '|')) parts.push_back(part);
        parts[2] = std::to_string(n++ * step);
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
        EXPECT_EQ(first.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 0u);
        first.Press("btnSave");
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
        EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::Error)) << panel->Result();
        EXPECT_TRUE(panel->btnRestore->interactable);
        // Each backup is told to the analytics once.
        EXPECT_EQ(first.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 1u);
        first.Press("btnSave");
        EXPECT_EQ(first.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 2u);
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
    second.store->SetString(ServiceKeys::AnonymousId, id);
    second.UseCloud(server, server.DavUrl() + "/", LocalServer::kPassword);
    auto* panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(second.Statistics(), saved);
    std::string lastSaved = Spider::Phrase(CloudDataKeys::isLastSaved);
    lastSaved.replace(lastSaved.find("{a}"), 3, kToday);
    EXPECT_NE(panel->Result().find(lastSaved), std::string::npos) << panel->Result();
    ASSERT_TRUE(panel->btnRestore->interactable);
    second.Press("btnRestore");
    EXPECT_EQ(second.Statistics(), saved);
    std::string restored = Spider::Phrase(CloudDataKeys::isRestored);
    restored.replace(restored.find("{a}"), 3, kToday);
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
    device.store->SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 0);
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
    device.store->SetString(ServiceKeys::CaFile, server.CaFile());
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
    EXPECT_EQ(device.store->GetString(ServiceKeys::CloudUrl), server.DavUrl());
    EXPECT_EQ(device.store->GetString(ServiceKeys::CloudPassword), LocalServer::kPassword);
    std::string dots;
    for (size_t i = 0; i < std::strlen(LocalServer::kPassword); ++i) dots += "\u2022";
    EXPECT_EQ(panel->inputPassword->ShownText(), dots);
    // With the right credentials the empty folder answers.
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
    EXPECT_TRUE(panel->btnSave->interactable);
}

// The phrase of a key with "{a}" replaced.
std::string PhraseWith(const char* key, const std::string& a) {
    std::string text = Spider::Phrase(key);
    text.replace(text.find("{a}"), 3, a);
    return text;
}

// A device that has backed up statistics of its own: answers its identifier and those statistics.
std::pair<std::string, std::string> BackUpOnADevice(const LocalServer& server) {
    Device first;
    first.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    first.OpenBackup();
    first.run->gm()->statisticsManager->SetStatisticsFromString(Numbered(first.Statistics()));
    first.Press("btnSave");
    return {first.run->gm()->login->playerId, first.Statistics()};
}

TEST_F(CloudBackup, AnotherDeviceRestoresTheBackupByItsIdentifierAndGoesOnUnderIt) {
    const auto [id, saved] = BackUpOnADevice(server);
    ASSERT_FALSE(saved.empty());

    Device second;
    second.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    auto* panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    const std::string ownId = second.run->gm()->login->playerId;
    ASSERT_NE(ownId, id);
    const std::string before = second.Statistics();
    ASSERT_NE(before, saved);
    ASSERT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();

    // Typed as a player may copy it: in capitals, in groups of eight.
    std::string typed;
    for (size_t i = 0; i < id.size(); i += 8) typed += (i ? "-" : "") + id.substr(i, 8);
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    second.Type("inputOtherId", typed);
    second.Press("btnRestoreOther");
    auto* dialog = panel->dialog;
    ASSERT_TRUE(dialog->IsOpen());
    ASSERT_TRUE(dialog->current);
    EXPECT_EQ(dialog->current->header, Spider::Phrase(CloudDataKeys::ConfirmHeader));
    EXPECT_NE(dialog->current->text.find(kToday), std::string::npos) << dialog->current->text;
    EXPECT_EQ(second.Statistics(), before) << "nothing is replaced before the player agrees";

    // The back key answers no: nothing changes.
    ASSERT_TRUE(second.run->Cmd("key Escape")["ok"]);
    second.Settle();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NothingChanged)) << panel->Result();
    EXPECT_EQ(second.Statistics(), before);
    EXPECT_EQ(second.store->GetString(ServiceKeys::AnonymousId), ownId);

    // Asked again, the player agrees.
    second.Press("btnRestoreOther");
    ASSERT_TRUE(dialog->IsOpen());
    second.Press("btnOK");
    EXPECT_EQ(second.Statistics(), saved);
    EXPECT_EQ(second.run->gm()->login->playerId, id);
    EXPECT_EQ(second.run->gm()->player->ID, id);
    EXPECT_EQ(second.store->GetString(ServiceKeys::AnonymousId), id);
    EXPECT_EQ(panel->Result().rfind(Spider::Phrase(CloudDataKeys::ID) + ": " + id, 0), 0u) << panel->Result();
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::IdTaken)) << panel->Result();
    EXPECT_NE(panel->Result().find(PhraseWith(CloudDataKeys::isRestored, kToday)), std::string::npos)
        << panel->Result();

    // Its next backup goes to the folder of that identifier, and none to its old one.
    second.run->gm()->statisticsManager->SetStatisticsFromString(Numbered(saved, 3));
    const std::string later = second.Statistics();
    ASSERT_NE(later, saved);
    second.Press("btnSave");
    std::ifstream file(server.DavPath(id + "/userData.json"));
    ASSERT_TRUE(file.good());
    EXPECT_EQ(nlohmann::json::parse(file)["StatisticsString"], later);
    EXPECT_FALSE(fs::exists(server.DavPath(ownId)));

    // The next run of the game on that data folder is still that player.
    second.Quit();
    panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(second.run->gm()->login->playerId, id);
    EXPECT_EQ(second.Statistics(), later);
    EXPECT_NE(panel->Result().find(PhraseWith(CloudDataKeys::isLastSaved, kToday)), std::string::npos)
        << panel->Result();
}

TEST_F(CloudBackup, AWrongOrUnknownIdentifierIsToldAndChangesNothing) {
    const auto [id, saved] = BackUpOnADevice(server);
    // Folders of other players whose backups do not read.
    const std::string damaged = "0123456789abcdef0123456789abcdef";
    const std::string badStatistics = "fedcba9876543210fedcba9876543210";
    for (const auto& [folder, content] :
         {std::pair{damaged, std::string("{not json")},
          std::pair{badStatistics, std::string(R"({"userID":"x","StatisticsString":"a|Chars|many|x|"})")}}) {
        fs::create_directories(server.DavPath(folder));
        std::ofstream(server.DavPath(folder + "/userData.json")) << content;
    }

    Device device;
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    const std::string ownId = device.run->gm()->login->playerId;
    const std::string before = device.Statistics();
    struct Case {
        const char* what;
        std::string typed;
        const char* line;
    };
    const Case cases[] = {
        {"nothing typed", "", CloudDataKeys::BadId},
        {"one character short", id.substr(1), CloudDataKeys::BadId},
        {"a letter past f", "g" + id.substr(1), CloudDataKeys::BadId},
        {"an identifier nobody backed up under", "00000000000000000000000000000000",
         CloudDataKeys::UnknownId},
        {"this device's own", ownId, CloudDataKeys::OwnId},
        {"a record that is no JSON", damaged, CloudDataKeys::BadBackup},
        {"statistics that do not read", badStatistics, CloudDataKeys::BadBackup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->inputOtherId->SetText("");
        if (!c.typed.empty()) device.Type("inputOtherId", c.typed);
        device.Press("btnRestoreOther");
        EXPECT_FALSE(panel->dialog->IsOpen());
        const std::string& result = panel->Result();
        const std::string last = result.substr(result.rfind('\n', result.size() - 2) + 1);
        EXPECT_EQ(last, Spider::Phrase(c.line) + "\n") << result;
        EXPECT_EQ(device.Statistics(), before);
        EXPECT_EQ(device.run->gm()->login->playerId, ownId);
        EXPECT_EQ(device.store->GetString(ServiceKeys::AnonymousId), ownId);
    }
    // However many lines came, the screen still shows whose backup this is, and the newest line.
    const std::string& shown = panel->resultText->text;
    EXPECT_EQ(shown.rfind(Spider::Phrase(CloudDataKeys::ID) + ": " + ownId, 0), 0u) << shown;
    EXPECT_NE(shown.find(Spider::Phrase(CloudDataKeys::BadBackup)), std::string::npos) << shown;
    EXPECT_FALSE(Has(shown, CloudDataKeys::UnknownId)) << "older lines make room: " << shown;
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
