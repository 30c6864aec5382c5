// The cloud backup screen against a local WebDAV folder: a backup on one
// device restored on a fresh one, and the failures the screen reports.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/Host.h"
#include "net/HttpClient.h"
#include "progress/Player.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsUploader.h"
#include "services/CloudDataService.h"
#include "services/CloudManager.h"
#include "services/CloudPassword.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LocalServer.h"
#include "services/LoginManager.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"
#include "ui/CloudDataPanel.h"
#include "ui/DialogControl.h"

using Spider::CloudDataKeys;
using Spider::ServiceKeys;
using spider_test::LocalServer;

namespace {

namespace fs = std::filesystem;

// The record date of the day every run's clock stands at (testsupport::GameRun::kNow).
const std::string kToday = "24.12.2026";
// And as the panel shows it: stored "dd.MM.yyyy", shown in the player's language.
const std::string kShownToday = "24/12/2026";

// One device: its own data folder with the game's store in it, and a run of the game on it.
struct Device {
    fs::path folder;
    std::unique_ptr<core::PreferenceStore> store;
    std::unique_ptr<testsupport::GameRun> run;

    // A device of the player of `id`, or of a fresh player.
    explicit Device(const std::string& id = "") {
        // The random number in the name keeps two devices of one test, or two test programs
        // running side by side, from sharing a folder.
        folder = fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP") : "/tmp") /
                 ("cloud-device-" + std::to_string(std::random_device{}()));
        store = app::OpenStore(folder.string());
        store->SetInt("isFirstRun", 1);
        store->SetInt("isFirstRun5.10", 1);
        // The cloud is switched on for every device; a test of the switched-off state sets this to
        // 0 again before it opens the screen.
        store->SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 1);
        // Without an identifier the key stays unset, and the device comes up under an identifier
        // of its own.
        if (!id.empty()) store->SetString(ServiceKeys::AnonymousId, id);
    }
    // Writes straight into the store, so it is called before OpenBackup() for the screen to find
    // the values when it opens. The CA file lets the game accept the certificate of the local
    // server.
    void UseCloud(const LocalServer& server, const std::string& url, const std::string& password) {
        store->SetString(ServiceKeys::CloudUrl, url);
        store->SetString(ServiceKeys::CloudUser, LocalServer::kUser);
        store->SetString(ServiceKeys::CloudPassword, password);
        store->SetString(ServiceKeys::CaFile, server.CaFile());
    }
    // Starts the game and opens the backup screen; answers its panel once the cloud has answered.
    Spider::CloudDataPanel* OpenBackup() {
        // The preferences are one pointer for the whole program, so the device opened last is the
        // one in use. It must be set before the game is built, which reads its settings through
        // it.
        core::PlayerPrefs::Use(store.get());
        run = std::make_unique<testsupport::GameRun>();
        EXPECT_TRUE(run->Cmd("start")["ok"]);
        EXPECT_TRUE(run->Cmd("scene CloudUserData")["ok"]);
        Settle();
        // The panel lives as long as the screen does: leaving the screen makes this pointer null,
        // and a copy kept by a test must then be fetched again.
        return run->gm()->cloudManager->Panel;
    }
    // Frames until every transfer is answered.
    void Settle() {
        // Gives up after 2000 rounds of 5 ms, so after ten seconds at the least, without failing
        // by itself; the caller's next expectation does that. Only the game's own client is
        // watched, so transfers handed to another client are not waited for.
        for (int i = 0; i < 2000 && !run->gm()->httpClient->Idle(); ++i) {
            run->Cmd("frames 1");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more frame, run even if nothing was pending, lets the game act on the last answers
        // before the test looks.
        run->Cmd("frames 1");
    }
    void Press(const std::string& button) {
        const auto r = run->Cmd("button " + button);
        EXPECT_TRUE(r["ok"]) << r.dump();
        // Settling here means that a test sees the outcome of a press, not the state while the
        // transfer is still under way.
        Settle();
    }
    // Types into a field of the screen as a player does, ending the edit with Enter.
    void Type(const std::string& field, const std::string& text) {
        // Unlike Press(), this does not wait for transfers; where ending the edit starts one, the
        // caller settles or presses a button next.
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
            // Adds 1 for a record that reads and has this name, and 0 otherwise; the action is not
            // looked at if the text does not read. Counting leaves the events queued, so two
            // backups give 1 and then 2.
            n += Spider::AnalyticsRecord::FromText(item.text, r) && r.action == name;
        }
        return n;
    }
    // The application quits; the data folder stays for the next run.
    void Quit() {
        // The order matters: the game still uses the store, so it goes first, then the shared
        // pointer is cleared, and only then is the store closed. Reopening it from the folder
        // leaves just what was really kept on disk.
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        store.reset();
        store = app::OpenStore(folder.string());
    }
    ~Device() {
        run.reset();
        core::PlayerPrefs::Use(nullptr);
        store.reset();
        // The error code keeps remove_all from throwing, since an exception leaving a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Looks for the phrase of the key in the current language, anywhere in the text, so earlier lines
// of the panel's result count as well as the last.
bool Has(const std::string& text, const std::string& key) {
    return text.find(Spider::Phrase(key)) != std::string::npos;
}

// Every statistic of the text set to a value of its own, a multiple of step.
std::string Numbered(const std::string& statistics, int step = 7) {
    // Entries are separated by a slash and their fields by a bar, the third field being the value.
    // With step 7, a|Chars|1|x|/b|Chars|5|y| becomes a|Chars|7|x|/b|Chars|14|y|. Distinct values
    // make two swapped statistics show up.
    std::stringstream in(statistics);
    std::string piece, out;
    int n = 1;
    while (std::getline(in, piece, '/')) {
        std::vector<std::string> parts;
        std::stringstream p(piece);
        std::string part;
        while (std::getline(p, part, '|')) parts.push_back(part);
        // Each entry must have at least three fields, as the third is written without a check.
        parts[2] = std::to_string(n++ * step);
        std::string joined;
        for (const auto& x : parts) joined += x + "|";
        out += (out.empty() ? "" : "/") + joined;
    }
    return out;
}

// Every test gets a server of its own, started in SetUp(), so no backup of one test is seen by the
// next.
class CloudBackup : public ::testing::Test {
protected:
    void SetUp() override {
        // A machine without Apache skips these tests instead of failing them, while a server that
        // is installed but does not start is a failure.
        if (LocalServer::ApacheBinary().empty())
            GTEST_SKIP() << "apache2 is not installed (scripts/install-deps.sh installs it): no local server";
        ASSERT_TRUE(server.Start()) << server.error;
    }
    LocalServer server;
};

TEST_F(CloudBackup, ABackupRestoredOnAFreshDeviceGivesTheSameStatistics) {
    std::string saved, id;
    {
        // This device lives in a block of its own and is closed and deleted before the second one
        // opens, so only the server can carry the statistics over.
        Device first;
        first.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = first.OpenBackup();
        ASSERT_NE(panel, nullptr);
        id = first.run->gm()->login->playerId;
        // An empty folder is a normal answer and not an error: there is something to save, so Save
        // is offered, but nothing to restore yet.
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::Reading))
            << "the greyed buttons waited without a word";
        EXPECT_NE(panel->Result().find(id), std::string::npos);
        EXPECT_TRUE(panel->btnSave->interactable);
        EXPECT_FALSE(panel->btnRestore->interactable);

        first.run->gm()->statisticsManager->SetStatisticsFromString(Numbered(first.Statistics()));
        // Read back from the game after setting, so the later comparisons use the text in the form
        // the game itself writes.
        saved = first.Statistics();
        EXPECT_EQ(first.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 0u);
        first.Press("btnSave");
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::Saving)) << panel->Result();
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
    // The ordered type keeps the keys as they stand in the file. The plain one would sort them and
    // put StatisticsString before userID, so the check of the first key would say nothing about
    // the file.
    const auto record = nlohmann::ordered_json::parse(file);
    EXPECT_EQ(record["userID"], id);
    EXPECT_EQ(record["StatisticsString"], saved);
    EXPECT_EQ(record.begin().key(), "userID");
    EXPECT_TRUE(std::filesystem::exists(server.DavPath(id + "/userName.json")));

    // A fresh device of the same player.
    Device second;
    second.store->SetString(ServiceKeys::AnonymousId, id);
    // The address ends in an extra slash this time and must still lead to the same folder as
    // without it.
    second.UseCloud(server, server.DavUrl() + "/", LocalServer::kPassword);
    auto* panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    // The fresh device must start out different, or the equality after the restore would prove
    // nothing.
    EXPECT_NE(second.Statistics(), saved);
    std::string lastSaved = Spider::Phrase(CloudDataKeys::isLastSaved);
    lastSaved.replace(lastSaved.find("{a}"), 3, kShownToday);
    EXPECT_NE(panel->Result().find(lastSaved), std::string::npos) << panel->Result();
    ASSERT_TRUE(panel->btnRestore->interactable);
    second.Press("btnRestore");
    EXPECT_EQ(second.Statistics(), saved);
    std::string restored = Spider::Phrase(CloudDataKeys::isRestored);
    restored.replace(restored.find("{a}"), 3, kShownToday);
    EXPECT_NE(panel->Result().find(restored), std::string::npos) << panel->Result();
}

TEST_F(CloudBackup, FailuresAreReportedOnThePanelAndLeaveOnlyExit) {
    struct Case {
        const char* what;
        std::string url;
        std::string password;
        const char* line;
    };
    // The unreachable address is given https in place of its first four letters, so that the
    // refused connection is what gets reported. Left as plain http, it would stop at the missing
    // TLS, which is the last case.
    const Case cases[] = {
        {"wrong password (401)", server.DavUrl(), "not-the-password", CloudDataKeys::WrongCredentials},
        {"nothing listening", "https" + LocalServer::UnreachableUrl().substr(4), LocalServer::kPassword,
         CloudDataKeys::Error},
        {"no address", "", LocalServer::kPassword, CloudDataKeys::NoAddress},
        {"an address without TLS", server.HttpUrl("dav"), LocalServer::kPassword, CloudDataKeys::NotSecure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new device for each case, so no stored address or password of the case before is left
        // over.
        Device device;
        device.UseCloud(server, c.url, c.password);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Has(panel->Result(), c.line)) << panel->Result();
        EXPECT_FALSE(panel->btnSave->interactable);
        EXPECT_FALSE(panel->btnRestore->interactable);
        EXPECT_TRUE(panel->btnExit->interactable);
        // No failure may count as loaded data, since Save and Restore stay greyed on the same
        // grounds.
        EXPECT_FALSE(panel->storageService->dataIsLoaded);
        // The password is never shown in the clear.
        EXPECT_EQ(panel->Result().find(c.password), std::string::npos);
        EXPECT_EQ(panel->inputPassword->ShownText().find(c.password), std::string::npos);
    }
}

TEST_F(CloudBackup, WithTheSwitchOffOnlyTheIdentifierAndWhyTheButtonsWaitAreShownAndNothingIsAsked) {
    Device device;
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    // Must come after the constructor, which switches the cloud on, and before the screen opens.
    device.store->SetInt(Spider::DefaultSettingsKeys::UserCloudDataIsEnabled, 0);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    // The whole text is compared, not just searched: a line about reading would make it differ,
    // which shows that the server was not asked.
    EXPECT_EQ(panel->Result(), Spider::Phrase(CloudDataKeys::ID) + ": " + device.run->gm()->login->playerId +
                                   "\n \n" + Spider::Phrase(CloudDataKeys::SwitchedOff) + "\n");
    EXPECT_FALSE(panel->btnSave->interactable);
    EXPECT_FALSE(panel->btnRestore->interactable);
}

TEST_F(CloudBackup, TheFieldsTypedOnTheScreenAreKeptAndAskedAtOnce) {
    Device device;
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoAddress)) << panel->Result();
    // The address is typed on the open screen, but the certificate has no field there, so it is
    // stored directly before the first transfer needs it.
    device.store->SetString(ServiceKeys::CaFile, server.CaFile());
    for (const auto& [field, text] :
         {std::pair{"inputAddress", server.DavUrl()}, std::pair{"inputUser", std::string(LocalServer::kUser)},
          std::pair{"inputPassword", std::string(LocalServer::kPassword)}}) {
        ASSERT_TRUE(device.run->Cmd(std::string("focus ") + field)["ok"]);
        // The answer of the command is kept to check that it does not repeat the password that was
        // typed.
        const auto typed = device.run->Cmd("type " + text);
        ASSERT_TRUE(typed["ok"]) << typed.dump();
        EXPECT_EQ(typed.dump().find(LocalServer::kPassword), std::string::npos);
        ASSERT_TRUE(device.run->Cmd("key Enter")["ok"]);
        // Each finished field may start a question to the cloud with what is known so far, so it
        // is answered before the next field is typed.
        device.Settle();
    }
    EXPECT_EQ(device.store->GetString(ServiceKeys::CloudUrl), server.DavUrl());
    EXPECT_EQ(device.store->GetString(ServiceKeys::CloudPassword), LocalServer::kPassword);
    std::string dots;
    // One bullet is expected for each character of the password, so the field shows its length but
    // none of its letters.
    for (size_t i = 0; i < std::strlen(LocalServer::kPassword); ++i) dots += "\u2022";
    EXPECT_EQ(panel->inputPassword->ShownText(), dots);
    // With the right credentials the empty folder answers.
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
    EXPECT_TRUE(panel->btnSave->interactable);
}

// The phrase of a key with "{a}" replaced.
std::string PhraseWith(const char* key, const std::string& a) {
    std::string text = Spider::Phrase(key);
    // The phrase must contain {a}: without it find gives npos, and replace throws
    // std::out_of_range.
    text.replace(text.find("{a}"), 3, a);
    return text;
}

// A device that has backed up statistics of its own: answers its identifier and those statistics.
std::pair<std::string, std::string> BackUpOnADevice(const LocalServer& server) {
    // The device is deleted with its folder on return, after the answer has been built, so the
    // server's copy is the only one left.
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
    // Were the two identifiers equal, the restore would be refused as the device's own and the
    // test would not reach the dialog.
    ASSERT_NE(ownId, id);
    const std::string before = second.Statistics();
    ASSERT_NE(before, saved);
    ASSERT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();

    // Typed as a player may copy it: in capitals, in groups of eight.
    std::string typed;
    // Eight characters a group: 0123456789abcdef would become 01234567-89ABCDEF after the next
    // line. The game must drop the dashes and lower the letters to find the folder.
    for (size_t i = 0; i < id.size(); i += 8) typed += (i ? "-" : "") + id.substr(i, 8);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can have.
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    second.Type("inputOtherId", typed);
    second.Press("btnRestoreOther");
    auto* dialog = panel->dialog;
    ASSERT_TRUE(dialog->IsOpen());
    ASSERT_TRUE(dialog->current);
    EXPECT_EQ(dialog->current->header, Spider::Phrase(CloudDataKeys::ConfirmHeader));
    EXPECT_NE(dialog->current->text.find(kShownToday), std::string::npos) << dialog->current->text;
    // The backup has been read by now, as its date is in the dialog, yet the statistics are
    // untouched until the answer comes.
    EXPECT_EQ(second.Statistics(), before) << "nothing is replaced before the player agrees";

    // The back key answers no: nothing changes.
    ASSERT_TRUE(second.run->Cmd("key Escape")["ok"]);
    second.Settle();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NothingChanged)) << panel->Result();
    EXPECT_EQ(second.Statistics(), before);
    // The identifier in the store is checked along with the statistics, since taking over one
    // without the other would mix two players.
    EXPECT_EQ(second.store->GetString(ServiceKeys::AnonymousId), ownId);

    // Asked again, the player agrees.
    second.Press("btnRestoreOther");
    ASSERT_TRUE(dialog->IsOpen());
    second.Press("btnOK");
    EXPECT_EQ(second.Statistics(), saved);
    // The identifier is held in three places, the login, the player and the store, and all of them
    // have to change together.
    EXPECT_EQ(second.run->gm()->login->playerId, id);
    EXPECT_EQ(second.run->gm()->player->ID, id);
    EXPECT_EQ(second.store->GetString(ServiceKeys::AnonymousId), id);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the result now opens with the new identifier.
    EXPECT_EQ(panel->Result().rfind(Spider::Phrase(CloudDataKeys::ID) + ": " + id, 0), 0u) << panel->Result();
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::IdTaken)) << panel->Result();
    EXPECT_NE(panel->Result().find(PhraseWith(CloudDataKeys::isRestored, kShownToday)), std::string::npos)
        << panel->Result();

    // Its next backup goes to the folder of that identifier, and none to its old one.
    second.run->gm()->statisticsManager->SetStatisticsFromString(Numbered(saved, 3));
    const std::string later = second.Statistics();
    ASSERT_NE(later, saved);
    second.Press("btnSave");
    std::ifstream file(server.DavPath(id + "/userData.json"));
    ASSERT_TRUE(file.good());
    EXPECT_EQ(nlohmann::json::parse(file)["StatisticsString"], later);
    // The second device never saved before it took the other identifier, so no folder may exist
    // under its first one.
    EXPECT_FALSE(fs::exists(server.DavPath(ownId)));

    // The next run of the game on that data folder is still that player.
    second.Quit();
    // The old panel went away with the run that Quit() ended, so the pointer is taken anew from
    // the next run.
    panel = second.OpenBackup();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(second.run->gm()->login->playerId, id);
    EXPECT_EQ(second.Statistics(), later);
    EXPECT_NE(panel->Result().find(PhraseWith(CloudDataKeys::isLastSaved, kShownToday)), std::string::npos)
        << panel->Result();
}

TEST_F(CloudBackup, AWrongOrUnknownIdentifierIsToldAndChangesNothing) {
    const auto [id, saved] = BackUpOnADevice(server);
    // Folders of other players whose backups do not read.
    const std::string damaged = "0123456789abcdef0123456789abcdef";
    // This record is valid JSON, but the value of its only statistic is the word many, so it gets
    // past the parser and must be caught when the statistics are checked.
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
    // Each case fails for a reason of its own. The letter g replaces the first character and keeps
    // the length right, so only the check for hexadecimal digits can refuse it.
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
        // Clears what the case before typed, so that the field holds just this case's text, or
        // nothing at all in the first one.
        panel->inputOtherId->SetText("");
        if (!c.typed.empty()) device.Type("inputOtherId", c.typed);
        device.Press("btnRestoreOther");
        EXPECT_FALSE(panel->dialog->IsOpen());
        const std::string& result = panel->Result();
        // Only the newest line is compared, as the result still holds the lines of the earlier
        // cases.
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
    // A text becomes a number only if all of it reads as one: 42 does, while 12abc and the empty
    // text stay texts.
    const std::pair<const char*, nlohmann::json> names[] = {{"42", 42},     {"-7", -7}, {"2.5", 2.5},
                                                            {"Ann", "Ann"}, {"", ""},   {"12abc", "12abc"}};
    for (const auto& [text, stored] : names) {
        EXPECT_EQ(Spider::NumberOrText(text), stored) << text;
        // The type is compared as well, because the JSON library holds 42 and 42.0 to be equal,
        // and a whole number stored as a fraction would otherwise go unnoticed.
        EXPECT_EQ(Spider::NumberOrText(text).type(), stored.type()) << text;
    }
    Spider::UserDataObject u;
    u.userID = "id";
    u.StatisticsString = "a|Chars|1|x|";
    u.lastUpdate = "05.03.2024";
    // The text is compared as a whole, which fixes the order of the five fields and shows that
    // empty ones are written too.
    EXPECT_EQ(
        u.ToJsonText(),
        R"({"userID":"id","userName":"","StatisticsString":"a|Chars|1|x|","AchievementsString":"","lastUpdate":"05.03.2024"})");
    const auto back = Spider::UserDataObject::FromJson(nlohmann::json::parse(u.ToJsonText()));
    EXPECT_EQ(back.StatisticsString, u.StatisticsString);
    // A field of the wrong type and a record that is no object both throw, so a caller can treat
    // them as one kind of unreadable backup.
    EXPECT_THROW(Spider::UserDataObject::FromJson(nlohmann::json::parse(R"({"userID": 5})")), std::exception);
    EXPECT_THROW(Spider::UserDataObject::FromJson(nlohmann::json::parse("[]")), std::exception);
}

// ---- records in the player's own folder

constexpr const char* kOwnId = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
constexpr const char* kOtherId = "f9e8d7c6b5a4938271605f4e3d2c1b0a";
// A short statistics text that a restore takes.
constexpr const char* kGoodStatistics =
    "_StatisticsRule|Header|0|0|/_StatisticsGamesPlayed|Chars|50|0|/"
    "_StatisticsGamesWon|Chars|20|0|/_StatisticsGamesPlayed|Chars|40|2|";

// The extra text goes in before the closing brace, so it has to start with a comma. The statistics
// are inserted unescaped and may hold no quotes or backslashes. The record names the own
// identifier even when it is stored in the other folder.
std::string RecordWith(const std::string& statistics, const std::string& more = "") {
    return R"({"userID":")" + std::string(kOwnId) + R"(","userName":"","StatisticsString":")" + statistics +
           R"(","AchievementsString":"","lastUpdate":"01.02.2024")" + more + "}";
}

// Makes a folder in the WebDAV collection (and those above it), the server's to write, as one it made.
void MakeFolderOnServer(const LocalServer& server, const std::string& path) {
    struct stat dav {};
    // The owner of the collection's root is taken as the owner for everything made below it; under
    // another owner the server might not be able to replace or delete what the test put there.
    ASSERT_EQ(::stat(server.DavPath("").c_str(), &dav), 0);
    fs::path made = server.DavPath("");
    // Goes down one part at a time so that every new folder gets the right owner: for a/b it first
    // makes and hands over a, then a/b. Folders that exist already are only handed over again.
    for (const auto& part : fs::path(path)) {
        made /= part;
        fs::create_directories(made);
        ASSERT_EQ(::chown(made.c_str(), dav.st_uid, dav.st_gid), 0);
    }
}

// Writes a file in the WebDAV collection, the server's to write, as one a device stored.
void PutOnServer(const LocalServer& server, const std::string& path, const std::string& content) {
    MakeFolderOnServer(server, fs::path(path).parent_path().string());
    // The stream is a temporary and is closed at the end of this statement, so the content is
    // written out before the owner is changed.
    std::ofstream(server.DavPath(path), std::ios::binary) << content;
    struct stat dav {};
    ASSERT_EQ(::stat(server.DavPath("").c_str(), &dav), 0);
    ASSERT_EQ(::chown(server.DavPath(path).c_str(), dav.st_uid, dav.st_gid), 0);
}

std::string ReadOnServer(const LocalServer& server, const std::string& path) {
    // A file that does not exist reads as an empty text, which then fails the comparison or the
    // parsing in the test.
    std::ifstream in(server.DavPath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LastLine(const std::string& result) {
    // The result ends in a line feed, so the search starts before it, at size minus 2. For a\nb\n
    // that is position 2; the line feed found is at 1, and the answer is b\n. With a single line,
    // npos plus 1 wraps to 0 and the whole text is returned.
    return result.substr(result.rfind('\n', result.size() - 2) + 1);
}

TEST_F(CloudBackup, ABackupGoesToThisPlayersFolderWhateverTheStoredRecordNames) {
    const std::string othersBackup = RecordWith(kGoodStatistics);
    struct Case {
        const char* what;
        std::string ownRecord;
    };
    // The folder is to be chosen by the device's own identifier alone, so the record names another
    // player, a path leading upwards, or nobody, and none of it may steer the backup.
    const Case cases[] = {
        {"another player's ID",
         R"({"userID":")" + std::string(kOtherId) + R"(","StatisticsString":")" + kGoodStatistics + R"("})"},
        {"a path out of the collection",
         R"({"userID":"../x","StatisticsString":")" + std::string(kGoodStatistics) + R"("})"},
        {"no userID", R"({"StatisticsString":")" + std::string(kGoodStatistics) + R"("})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the own folder so that each case starts from its own record and not from what the
        // case before saved.
        fs::remove_all(server.DavPath(kOwnId));
        PutOnServer(server, std::string(kOwnId) + "/userData.json", c.ownRecord);
        PutOnServer(server, std::string(kOtherId) + "/userData.json", othersBackup);
        Device device(kOwnId);
        device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Result().rfind(Spider::Phrase(CloudDataKeys::ID) + ": " + kOwnId, 0), 0u)
            << panel->Result();
        device.Press("btnSave");
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
        const auto own = nlohmann::json::parse(ReadOnServer(server, std::string(kOwnId) + "/userData.json"));
        EXPECT_EQ(own["userID"], kOwnId);
        EXPECT_EQ(own["StatisticsString"], device.Statistics());
        // The other player's record is compared byte for byte, so even a rewrite with the same
        // content in another layout would be noticed.
        EXPECT_EQ(ReadOnServer(server, std::string(kOtherId) + "/userData.json"), othersBackup);
        EXPECT_FALSE(fs::exists(server.DavPath("../x")));
    }
}

TEST_F(CloudBackup, ARestoreTakesOnlyTheStatisticsOfTheKnownRulesAndAllOrNothingOfThem) {
    // Each of these entries is added to the end of good statistics. Some would read well as an
    // entry but name a setting, a rule or a total that a backup has no business changing.
    const struct Case {
        const char* what;
        std::string statistics;
    } cases[] = {
        {"a sound setting", "_Sound|Chars|0||"},
        {"the cloud switch", "_UserCloudDataIsEnabled|Chars|0||"},
        {"the rule in play", "_Rule|Chars|42||"},
        {"the stored password", "_CloudData_Password|Chars|0||"},
        {"a rule the game does not have", "_StatisticsGamesPlayed|Chars|5|42|"},
        {"a value below 0", "_StatisticsGamesWon|Chars|-5|1|"},
        {"a statistic taken for a heading", "_StatisticsGamesWon|Header|5|1|"},
        {"a total the device keeps for itself", "_StatisticsTotalMoves|Chars|5|1|"},
        {"the same statistic twice", "_StatisticsGamesPlayed|Chars|7|0|"},
        {"an entry damaged halfway", "_StatisticsGamesPlayed|Chars|x|2|"},
        {"an entry cut short", "_StatisticsGamesPlayed|Chars"},
    };
    const char* watched[] = {"_Sound", "_UserCloudDataIsEnabled", "_Rule", "_CloudData_Password"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Good entries first: nothing of them may be taken either.
        const std::string record = RecordWith(std::string(kGoodStatistics) + "/" + c.statistics);
        // The same record lies in both folders, so one case tests both ways in: Restore on the own
        // backup and the restore by another identifier.
        PutOnServer(server, std::string(kOwnId) + "/userData.json", record);
        PutOnServer(server, std::string(kOtherId) + "/userData.json", record);
        Device device(kOwnId);
        device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        // Set to known values before the game starts; a restored _Sound of 0 or _Rule of 42 would
        // then differ from what is stored.
        device.store->SetInt("_Sound", 1);
        device.store->SetInt("_Rule", 1);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        const std::string statistics = device.Statistics();
        std::vector<std::optional<core::PrefEntry>> settings;
        // Get() answers an optional entry, so a setting that was not there at all can be told from
        // one that holds an empty or zero value.
        for (const char* key : watched) settings.push_back(device.store->Get(key));

        // The own backup: told at once, and Restore is not offered.
        EXPECT_EQ(LastLine(panel->Result()), Spider::Phrase(CloudDataKeys::Unreadable) + "\n")
            << panel->Result();
        EXPECT_FALSE(panel->btnRestore->interactable);
        EXPECT_TRUE(panel->btnSave->interactable);
        // The button is greyed, so its handler is called directly to see that the statistics are
        // kept even then.
        panel->OnRestoreClick();  // as if pressed all the same
        device.Settle();
        EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::isRestored)) << panel->Result();

        // The same record under another device's ID.
        device.Type("inputOtherId", kOtherId);
        device.Press("btnRestoreOther");
        EXPECT_FALSE(panel->dialog->IsOpen());
        EXPECT_EQ(LastLine(panel->Result()), Spider::Phrase(CloudDataKeys::BadBackup) + "\n")
            << panel->Result();

        EXPECT_EQ(device.Statistics(), statistics);
        for (size_t i = 0; i < std::size(watched); ++i) {
            const auto now = device.store->Get(watched[i]);
            // Checked first, because the old entry is read below only if there is one now: a
            // setting must neither appear nor vanish.
            ASSERT_EQ(now.has_value(), settings[i].has_value()) << watched[i];
            if (now) {
                EXPECT_EQ(now->type, settings[i]->type) << watched[i];
                EXPECT_EQ(now->intValue, settings[i]->intValue) << watched[i];
                EXPECT_EQ(now->stringValue, settings[i]->stringValue) << watched[i];
            }
        }
        EXPECT_EQ(device.run->gm()->login->playerId, kOwnId);
    }
}

// A record of fewer statistics than the list (a device that shows no times) is taken.
TEST_F(CloudBackup, AGoodRecordIsRestoredWhole) {
    PutOnServer(server, std::string(kOwnId) + "/userData.json", RecordWith(kGoodStatistics));
    Device device(kOwnId);
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->btnRestore->interactable) << panel->Result();
    device.Press("btnRestore");
    // The record's 01.02.2024, in the English form of a date.
    EXPECT_NE(panel->Result().find(PhraseWith(CloudDataKeys::isRestored, "01/02/2024")), std::string::npos)
        << panel->Result();
    auto* stats = device.run->gm()->statisticsManager;
    // The value is the third field of an entry and the rule the fourth, so Chars|40|2 is 40 under
    // rule 2. The default of -1 cannot come from the record, so a statistic that was not restored
    // shows up.
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesPlayed", "0", -1), 50);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesWon", "0", -1), 20);
    EXPECT_EQ(stats->GetStatisticInt("_StatisticsGamesPlayed", "2", -1), 40);
}

TEST_F(CloudBackup, ADamagedBackupIsToldAndTheNextBackupReplacesIt) {
    // The first two do not parse at all, the next three parse but hold a field of the wrong type,
    // and the last is no object. All must end in the same message.
    const struct Case {
        const char* what;
        std::string stored;
    } cases[] = {
        {"no JSON", "{not json"},
        {"an empty file", ""},
        {"a number for the ID", R"({"userID":5})"},
        {"a number for the statistics", R"({"StatisticsString":7})"},
        {"a list for the date", R"({"lastUpdate":["01.02.2024"]})"},
        {"a list for the record", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutOnServer(server, std::string(kOwnId) + "/userData.json", c.stored);
        Device device(kOwnId);
        device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::Unreadable)) << panel->Result();
        // The transfer itself went well, so the panel must speak of an unreadable backup and not
        // of a failed connection.
        EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::Error)) << panel->Result();
        EXPECT_FALSE(panel->btnRestore->interactable);
        // Save stays open though the stored record does not read; otherwise the player could never
        // get past a damaged backup.
        ASSERT_TRUE(panel->btnSave->interactable);
        device.Press("btnSave");
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
        const auto stored =
            nlohmann::json::parse(ReadOnServer(server, std::string(kOwnId) + "/userData.json"));
        EXPECT_EQ(stored["userID"], kOwnId);
        EXPECT_EQ(stored["StatisticsString"], device.Statistics());
        // Now it reads, and Restore is offered.
        EXPECT_TRUE(panel->btnRestore->interactable);
    }
}

TEST_F(CloudBackup, TheFieldsOfANewerVersionOutliveABackup) {
    // Fields unknown to this version in three forms, a text, a nested object and a null, so a copy
    // that handles only simple values would be noticed.
    const std::string more = R"(,"deviceName":"tablet","achievements":{"won":[1,2]},"lastUpdate2":null)";
    PutOnServer(server, std::string(kOwnId) + "/userData.json", RecordWith(kGoodStatistics, more));
    Device device(kOwnId);
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    device.Press("btnSave");
    ASSERT_TRUE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
    // Parsed with the ordered type, as the order of the keys is compared below.
    const auto stored =
        nlohmann::ordered_json::parse(ReadOnServer(server, std::string(kOwnId) + "/userData.json"));
    EXPECT_EQ(stored["StatisticsString"], device.Statistics());
    EXPECT_EQ(stored["deviceName"], "tablet");
    EXPECT_EQ(stored["achievements"], nlohmann::ordered_json::parse(R"({"won":[1,2]})"));
    // The check comes first because the record is const, and reading a missing key of a const JSON
    // object is not allowed. It also tells a kept null from a dropped field.
    ASSERT_TRUE(stored.contains("lastUpdate2"));
    EXPECT_TRUE(stored["lastUpdate2"].is_null());
    // The five fields of this version come first, in their order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "userID",     "userName",   "StatisticsString", "AchievementsString",
        "lastUpdate", "deviceName", "achievements",     "lastUpdate2"};
    EXPECT_EQ(keys, expected);
}

// ---- a backup is told only once it is in the cloud

TEST_F(CloudBackup, ABackupRefusedByTheServerIsNeverToldAsDone) {
    // A folder stands where the record goes: the server refuses to write it.
    MakeFolderOnServer(server, std::string(kOwnId) + "/userData.json");
    Device device(kOwnId);
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    device.Press("btnSave");
    EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::isSaved)) << panel->Result();
    // The analytics hear of a backup only after the server has taken it, so a refused one must
    // leave no event.
    EXPECT_EQ(device.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 0u);
    EXPECT_NE(panel->storageService->lastFailure, Spider::CloudDataService::Failure::None);
    EXPECT_TRUE(panel->btnExit->interactable);
    // Told on the spot, so not again the next time.
    device.run->Cmd("scene MainMenu");
    device.Settle();
    device.run->Cmd("scene CloudUserData");
    device.Settle();
    // Fetched again, since the earlier panel went away when the menu was opened.
    panel = device.run->gm()->cloudManager->Panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::LastSaveFailed)) << panel->Result();
}

TEST_F(CloudBackup, ABackupStartedBeforeLeavingTheScreenFinishesOrIsToldAsFailedNextTime) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the server refuses the record" : "the server takes it");
        fs::remove_all(server.DavPath(kOwnId));
        if (refused) MakeFolderOnServer(server, std::string(kOwnId) + "/userData.json");
        // The transfers of the backup go through a client whose answers this test hands out.
        Spider::net::HttpClient later;
        // Declared after the client, so it is destroyed before it: the game holds a pointer to
        // that client and must not outlive it.
        Device device(kOwnId);
        device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        // Exchanged only after the screen has opened, so the first reading still went through the
        // game's own client and is finished; just the transfers of the backup are held back.
        panel->storageService->client = &later;
        // The press waits for the game's own client, which has nothing to do, so it returns while
        // the backup is still unanswered.
        device.Press("btnSave");
        EXPECT_FALSE(Has(panel->Result(), CloudDataKeys::isSaved))
            << "nothing is stored yet: " << panel->Result();
        EXPECT_EQ(device.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), 0u);

        // The player leaves at once; the answers come after the screen is gone.
        ASSERT_TRUE(device.run->Cmd("scene MainMenu")["ok"]);
        device.Settle();
        // The screen must really be gone before any answer is handed out, or the test would show
        // only the ordinary case.
        ASSERT_EQ(device.run->gm()->cloudManager->Panel, nullptr);
        for (int i = 0; i < 2000 && !later.Idle(); ++i) {
            // Answers arrive only through Deliver(), so they are handled here, with no panel left
            // to show them on.
            later.Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(later.Idle());
        // The event is written although the screen is gone, so its recording cannot hang on the
        // panel.
        EXPECT_EQ(device.EventsNamed(Spider::AnalyticsKey::action_UserDataCloudSave), refused ? 0u : 1u);
        if (!refused) {
            ASSERT_TRUE(fs::exists(server.DavPath(std::string(kOwnId) + "/userData.json")));
            const auto stored =
                nlohmann::json::parse(ReadOnServer(server, std::string(kOwnId) + "/userData.json"));
            EXPECT_EQ(stored["StatisticsString"], device.Statistics());
        }

        // The next opening tells a backup that failed unseen, once.
        for (int opening = 0; opening < 2; ++opening) {
            ASSERT_TRUE(device.run->Cmd("scene CloudUserData")["ok"]);
            device.Settle();
            panel = device.run->gm()->cloudManager->Panel;
            ASSERT_NE(panel, nullptr);
            // Only a refused backup is told, and only at the first opening: telling it clears the
            // note, so the second opening stays silent.
            EXPECT_EQ(Has(panel->Result(), CloudDataKeys::LastSaveFailed), refused && opening == 0)
                << panel->Result();
            ASSERT_TRUE(device.run->Cmd("scene MainMenu")["ok"]);
            device.Settle();
        }
    }
}

TEST_F(CloudBackup, ABackupTheGameWasClosedOnIsToldAsUnconfirmedInTheNextRun) {
    Device device(kOwnId);
    device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
    {
        Spider::net::HttpClient dropped;  // goes away with its transfers unanswered, as at quitting
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        // From here on the transfers go to a client that is never asked to deliver, so the game
        // ends without knowing whether the backup arrived.
        panel->storageService->client = &dropped;
        device.Press("btnSave");
        // Quits inside the block, so the game is gone before the client it points to.
        device.Quit();
    }
    auto* panel = device.OpenBackup();
    ASSERT_NE(panel, nullptr);
    // The backup was noted as open in the store before its answer came, so the next run finds the
    // note and warns the player.
    EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::LastSaveFailed)) << panel->Result();
}

// ---- the password: the desktop's secret store, else a file of the player's alone

// A secret store kept in memory; `available` and `takes` say whether it answers and keeps.
struct FakeSecrets : Spider::CloudSecretStore {
    bool available = true;
    bool takes = true;
    std::map<std::string, std::string> kept;
    bool Available() override { return available; }
    std::optional<std::string> Load(const std::string& profile, bool* failed) override {
        // A password that was never stored is not a failure: the answer is then empty while failed
        // stays false, and a caller can tell this from a store that did not answer.
        if (failed) *failed = false;
        const auto it = kept.find(profile);
        return it == kept.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Save(const std::string& profile, const std::string& password) override {
        // When refusing, the earlier password is left as it was, and the false answer tells the
        // caller to keep the new one elsewhere.
        if (takes) kept[profile] = password;
        return takes;
    }
    bool Erase(const std::string& profile) override {
        kept.erase(profile);
        return true;
    }
};

// Uses a secret store for one scope.
struct UsingSecrets {
    explicit UsingSecrets(std::shared_ptr<Spider::CloudSecretStore> s, const std::string& profile) {
        Spider::CloudPassword::Use(std::move(s), profile);
    }
    // The store is set for the whole program, so it is taken out again at the end of the scope,
    // even if an assertion leaves the test early.
    ~UsingSecrets() { Spider::CloudPassword::Use(nullptr, ""); }
};

TEST_F(CloudBackup, ThePasswordGoesToTheSecretStoreWhereTheDesktopHasOne) {
    // The password belongs in the secret store only if it both answers and keeps; in the other two
    // cases the preference file is used.
    const struct Case {
        const char* what;
        bool available, takes;
        bool inSecrets;
    } cases[] = {
        {"a secret store that keeps it", true, true, true},
        {"no secret store", false, true, false},
        {"a secret store that refuses it", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto secrets = std::make_shared<FakeSecrets>();
        secrets->available = c.available;
        secrets->takes = c.takes;
        Device device;
        // Set up before the game starts, with the device's folder as the profile, so that
        // passwords of different devices are kept apart.
        const UsingSecrets using_(secrets, device.folder.string());
        // The password as an older version left it: in the preference file.
        device.UseCloud(server, server.DavUrl(), LocalServer::kPassword);
        auto* panel = device.OpenBackup();
        ASSERT_NE(panel, nullptr);
        // Wherever it is, the cloud accepts it.
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::NoDataOnServer)) << panel->Result();
        // The key must be gone from the file once the secret store has the password, as a copy
        // left behind would defeat the purpose. Without such a store it must stay, or the password
        // would be lost.
        EXPECT_EQ(device.store->HasKey(ServiceKeys::CloudPassword), !c.inSecrets);
        EXPECT_EQ(secrets->kept.count(device.folder.string()), c.inSecrets ? 1u : 0u);

        // A new password typed on the screen goes the same way.
        panel->inputPassword->SetText("");
        device.Type("inputPassword", "an-0ther-pass");
        device.Settle();
        if (c.inSecrets) {
            EXPECT_EQ(secrets->kept[device.folder.string()], "an-0ther-pass");
            EXPECT_FALSE(device.store->HasKey(ServiceKeys::CloudPassword));
        } else {
            EXPECT_EQ(device.store->GetString(ServiceKeys::CloudPassword), "an-0ther-pass");
        }
        // The server turns the new password down, which shows that the new one was sent and not
        // the old one still kept somewhere.
        EXPECT_TRUE(Has(panel->Result(), CloudDataKeys::WrongCredentials)) << panel->Result();
        device.Quit();
        EXPECT_EQ(device.store->HasKey(ServiceKeys::CloudPassword), !c.inSecrets) << "in the next run too";
    }
}

// Sets or clears an environment variable for one scope.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because setenv may make the pointer from getenv
        // invalid. An empty optional means that the variable was not set, which differs from an
        // empty value and is restored by unsetting it.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

// The desktop's store answers in bounded time whatever the session offers.
TEST(DesktopSecretStore, NeitherAMissingNorASilentSessionBusHoldsTheGameUp) {
    // A build without the library gives no store at all, so there is nothing to measure.
    if (!Spider::MakeDesktopSecretStore()) GTEST_SKIP() << "built without libsecret";
    const fs::path dir = fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP") : "/tmp") /
                         ("silent-bus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A bus that takes the connection and never says a word.
    const std::string socketPath = (dir / "bus").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ::unlink(socketPath.c_str());
    // Binding fails where a socket file already exists, so one left by an earlier run is removed
    // just before.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Once the socket listens, the system completes connections by itself. As accept is never
    // called, a client gets connected and then waits for a word that does not come.
    ASSERT_EQ(::listen(listener, 4), 0);
    const std::string silent = "unix:path=" + socketPath;

    const struct Case {
        const char* what;
        const char* bus;
    } cases[] = {
        {"no session bus", nullptr},
        {"a bus address where nothing listens", "unix:path=/nonexistent/spider-test-bus"},
        {"a bus that never answers", silent.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the store is made, so the store finds this bus address and not that of the
        // real session.
        const ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", c.bus);
        std::shared_ptr<Spider::CloudSecretStore> secrets = Spider::MakeDesktopSecretStore(300);
        // Asked on a thread of its own, left behind should it never come back.
        using Answers = std::tuple<bool, bool, bool, bool>;
        // The promise and the store are shared with the thread, which is detached and may still be
        // running when the test has given up on it; locals held by reference would be gone by
        // then.
        auto answers = std::make_shared<std::promise<Answers>>();
        std::future<Answers> asked = answers->get_future();
        std::thread([secrets, answers] {
            const bool available = secrets->Available();
            bool failed = false;
            const bool found = secrets->Load("profile", &failed).has_value();
            answers->set_value({available, failed, found, secrets->Save("profile", "pw")});
        }).detach();
        // A hang, not a speed: the store gives up long before this.
        ASSERT_EQ(asked.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the store held the game up";
        const auto [available, failed, found, saved] = asked.get();
        EXPECT_FALSE(available);
        // A store that cannot be asked says so, unlike one that simply has no password, so that
        // the caller can fall back instead of taking the password for missing.
        EXPECT_TRUE(failed);
        EXPECT_FALSE(found);
        EXPECT_FALSE(saved);

        // Behind the password: the preference file, as without any store.
        Device device;
        // No game runs in this test, so the preferences are pointed at the device's store by hand,
        // and cleared again below before the device closes it.
        core::PlayerPrefs::Use(device.store.get());
        const UsingSecrets using_(secrets, device.folder.string());
        Spider::CloudPassword::Set("typed");
        EXPECT_EQ(Spider::CloudPassword::Get(), "typed");
        EXPECT_EQ(device.store->GetString(ServiceKeys::CloudPassword), "typed");
        core::PlayerPrefs::Use(nullptr);
    }
    ::close(listener);
    fs::remove_all(dir);
}

TEST(CloudPasswordFile, TheDataFolderAndTheStoreFilesAreThePlayersAlone) {
    // The mask belongs to the whole process, so it is set to a known value and restored at the
    // end. Under 022 new files would be 0644 and folders 0755, so the stricter modes below must
    // come from the game's own code.
    const mode_t umaskBefore = ::umask(022);  // the usual one, under which files come out readable by all
    const fs::path root = fs::path(std::getenv("SPIDER_TEST_TMP") ? std::getenv("SPIDER_TEST_TMP") : "/tmp") /
                          ("private-data-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Masking with 0777 keeps the bits for owner, group and others and drops special ones such as
    // the sticky bit.
    auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; };

    // A new data folder, and the per-user folder an older version made open to all.
    EXPECT_EQ(mode(app::ResolveDataFolder((root / "new").string())), 0700u);
    fs::create_directories(root / "xdg" / "spider");
    // Stands for a folder that exists already: being open to all, it must be narrowed to 0700 when
    // it is resolved, not just left alone.
    fs::permissions(root / "xdg" / "spider", fs::perms(0755));
    {
        // Cleared so that the folder is taken from XDG_DATA_HOME, to which spider is added; a
        // value in the tester's own environment would get in the way.
        const ScopedEnv noData("SPIDER_DATA_DIR", nullptr);
        const ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
        EXPECT_EQ(app::ResolveDataFolder(""), (root / "xdg" / "spider").string());
    }
    EXPECT_EQ(mode(root / "xdg" / "spider"), 0700u);

    // The store and its journal files.
    const fs::path folder = root / "new";
    {
        auto store = app::OpenStore(folder.string());
        store->SetString(ServiceKeys::CloudPassword, "in-the-file");
        // Puts the value into the files while the store is still open. SQLite normally removes the
        // -wal and -shm files at the last close, so they are looked at inside this block.
        store->Flush();
        for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
            ASSERT_TRUE(fs::exists(folder / name)) << name;
            EXPECT_EQ(mode(folder / name), 0600u) << name;
        }
    }
    // A store file an older version left readable by all is closed when opened.
    fs::permissions(folder / "prefs.db", fs::perms(0644));
    {
        auto store = app::OpenStore(folder.string());
        // The password still reads after the change of mode, so tightening an old file loses
        // nothing of what it holds.
        EXPECT_EQ(store->GetString(ServiceKeys::CloudPassword), "in-the-file");
        EXPECT_EQ(mode(folder / "prefs.db"), 0600u);
    }
    fs::remove_all(root);
    ::umask(umaskBefore);
}

}  // namespace
