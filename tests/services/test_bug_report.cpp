// The bug report: the mail's subject, body and address, and the screen that
// opens it only once the player has agreed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "services/BugReport.h"
#include "services/RecordingEndpoint.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"

using Spider::BugReport;
using Spider::ReportPanel;
using testsupport::GameRun;

namespace {

// Walks the tree depth first and tests a view before its children, so the first match from the top
// wins. A null view or a tree without the component gives null, so a caller checks the answer
// before using it.
template <typename T>
T* FindComponent(engine::View* v) {
    if (!v) return nullptr;
    if (auto* c = v->GetComponent<T>()) return c;
    for (auto& child : v->children())
        if (auto* c = FindComponent<T>(child.get())) return c;
    return nullptr;
}

// Escaping works on bytes: the arrow is the three UTF-8 bytes E2 86 91 and becomes three escapes.
// The percent sign turns into %25, so a text that already looks escaped comes back unchanged after
// one decoding.
TEST(BugReportMail, EscapingWritesBlanksAsPercentTwentyAndEscapesEverySign) {
    const std::pair<std::string, std::string> cases[] = {
        {"Spider bug report", "Spider%20bug%20report"},
        {"1+1=2", "1%2B1%3D2"},
        {"a&b?c#d/e%", "a%26b%3Fc%23d%2Fe%25"},
        {"line\nnext", "line%0Anext"},
        {"\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91---", "%E2%86%91%E2%86%91%E2%86%91---"},
        {"keep-these_.~AZaz09", "keep-these_.~AZaz09"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(BugReport::MyEscapeURL(text), escaped) << text;
    // Only the subject and the body are escaped here; the address keeps its @ as it is.
    EXPECT_EQ(BugReport::MailtoAddress("help@spider.test", "Spider bug report", "a b\n"),
              "mailto:help@spider.test?subject=Spider%20bug%20report&body=a%20b%0A");
}

// The game is started by Start() and not by SetUp(), so a test can first put into the store what
// the game is to find at its start.
class BugReportTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Current() is shared by the whole test program, so its value is copied here and put back
        // in TearDown(); otherwise the address and build set below would reach other tests.
        saved = core::AppSettings::Current();
        core::AppSettings::Current().supportEmail = "help@spider.test";
        core::AppSettings::Current().build = "510.7";
        // The game has run before, but not this version: it opens on the menu.
        // The player answered the analytics' question there.
        store.SetInt("isFirstRun", 0);
        store.SetInt("_AnalyticsConsent", 0);
    }
    void TearDown() override {
        // The game goes first, while the settings and the fixture it ran with are still in place.
        run.reset();
        core::AppSettings::Current() = saved;
        GameTest::TearDown();
    }
    void Start() {
        // The old run is destroyed before the new one is built; the assignment alone would build
        // the new one first, and two games would exist for a moment.
        run.reset();
        run = std::make_unique<GameRun>();
        ASSERT_TRUE(run->Cmd("start")["ok"]);
    }
    nlohmann::json Cmd(const std::string& line) { return run->Cmd(line); }
    std::string Scene() { return run->runtime->scenes().CurrentName(); }
    // The panel belongs to the current scene, so it is looked up anew after each scene change or
    // Start(); an older pointer must not be used then.
    ReportPanel* Panel() { return FindComponent<ReportPanel>(run->runtime->scenes().Current()->root()); }
    // Expected texts come from the game's own phrases, so the checks hold in whatever language the
    // run has loaded.
    std::string Phrase(const std::string& key) { return run->gm()->localizationManager->GetPhrase(key); }

    core::AppSettings saved;
    std::unique_ptr<GameRun> run;
};

// The values are stored after the game has started, so they appear in the body only if Body()
// reads the store at the moment it is called.
TEST_F(BugReportTest, TheBodyHoldsTheFailureTheSettingsAndEverySavedGame) {
    Start();
    store.SetString("_Errors_LastError", "[StartNewGame] the deck is short");
    store.SetString("_Errors_LastDate", "12/24/2026 01:02:03 AM");
    store.SetInt("_Sound", 0);
    store.SetInt("_AutoHint", 1);
    store.SetString("_YourName", "Anna");
    store.SetString("_currentDealID_1", "d-17");
    store.SetString("_currentDeal_1", "{\"id\":\"d-17\"}");
    store.SetInt("savePoints1", 480);
    store.SetInt("saveSecond1", 95);
    store.SetInt("saveMoves1", 21);
    const std::string body = BugReport::Body(run->gm());

    // The report opens with three line feeds, which keep the player's own words apart from the
    // arrows. The version line joins 5.10 and the build 510.7 from SetUp() with an underscore.
    const std::string head = "\n\n\n\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91---" +
                             Phrase("BugReport_Description") + "---\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91\n" +
                             Phrase("BugReport_DebugInfo") +
                             ": \nApp version: 5.10_510.7\n\nError Date: 12/24/2026 01:02:03 AM\n"
                             "Error Text: [StartNewGame] the deck is short\n\n";
    ASSERT_EQ(body.substr(0, head.size()), head);
    // The line feeds on both sides make this match a whole line, with the stored 0 shown as False
    // and 1 as True. The value of _Rule is left open, so its pattern ends after the colon.
    for (const char* line : {"\n_Sound: False\n", "\n_AutoHint: True\n", "\n_Rule: "})
        EXPECT_NE(body.find(line), std::string::npos) << line;
    // A name was stored above, so its absence shows that the report leaves it out and not that
    // there was nothing to show. The check for Anna below also rules out the name turning up under
    // another key.
    for (const char* key : {"_YourName", "_Background:", "_Back:", "_Deck:", "_CardSorting"})
        EXPECT_EQ(body.find(key), std::string::npos) << key << " is left out";
    EXPECT_EQ(body.find("Anna"), std::string::npos);

    // The labels differ from the store's keys: saveSecond1 is shown as saveSeconds_dfclt_1. Values
    // are written raw, so 95 seconds stay 95 and are not turned into minutes.
    const std::string saved1 =
        "======= dfclt 1===========\n======= foundations  ===========\n deal ID:   \nd-17\n"
        " deal "
        "body:\n{\"id\":\"d-17\"}\nsavePoints_dfclt_1:480\nsaveSeconds_dfclt_1:95\nsaveMoves_dfclt_1:21\n";
    EXPECT_NE(body.find(saved1), std::string::npos);
    // A difficulty with no saved game shows empty texts and zeros; the body ends with it.
    const std::string saved2 =
        "======= dfclt 2===========\n======= foundations  ===========\n deal ID:   \n" +
        store.GetString("_currentDealID_2") + "\n deal body:\n" + store.GetString("_currentDeal_2") +
        "\nsavePoints_dfclt_2:" + std::to_string(store.GetInt("savePoints2")) +
        "\nsaveSeconds_dfclt_2:" + std::to_string(store.GetInt("saveSecond2")) +
        "\nsaveMoves_dfclt_2:" + std::to_string(store.GetInt("saveMoves2")) + "\n";
    // Guards the subtraction below: the sizes are unsigned, so a body shorter than the expected
    // ending would wrap to a huge position and substr would throw.
    ASSERT_GE(body.size(), saved2.size());
    EXPECT_EQ(body.substr(body.size() - saved2.size()), saved2);
    // A missing block 0 fails here too, because find then gives npos, the largest possible value.
    EXPECT_LT(body.find("dfclt 0="), body.find("dfclt 1="));
}

TEST_F(BugReportTest, ADeviceWithoutAFailureReportsEmptyTexts) {
    Start();
    // The test means something only if the store holds no failure at all; a leftover one would
    // fill the two lines expected to be empty.
    ASSERT_FALSE(store.HasKey("_Errors_LastError"));
    const std::string body = BugReport::Body(run->gm());
    EXPECT_NE(body.find("\nError Date: \nError Text: \n\n"), std::string::npos);
}

// The stored form is year-month-day with a 24-hour clock, and each language arranges it anew:
// 2026-12-24 becomes 24.12.2026 in German and 24/12/2026 in French. A text in another form passes
// through untouched.
TEST_F(BugReportTest, TheScreenShowsTheDateOfTheLastFailureInThePlayersLanguage) {
    struct Case {
        int language;
        const char *stored, *shown;
    };
    const Case cases[] = {
        {2, "2026-12-24 01:02:03", "Zuletzt aufgezeichneter Fehler: 24.12.2026, 01:02:03"},
        {3, "2026-12-24 01:02:03", "Dernière erreur enregistrée\u00a0: 24/12/2026 à 01:02:03"},
        {0, "2026-12-24 13:02:03", "Last error recorded: 24/12/2026 13:02:03"},
        // A date stored by an older version is shown as it was stored.
        {0, "12/24/2026 01:02:03 AM", "Last error recorded: 12/24/2026 01:02:03 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Language and date are written before Start(), so every case is a new run of the game
        // that finds them in its store.
        store.SetInt("_Language", c.language);
        store.SetString("_Errors_LastDate", c.stored);
        Start();
        ASSERT_TRUE(Cmd("scene BugReport")["ok"]);
        ReportPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->lastError->text, c.shown);
        run.reset();
    }
}

TEST_F(BugReportTest, TheScreenSendsOnlyOnceAgreedAndLeadsBackToTheMenu) {
    Start();
    ASSERT_EQ(Scene(), "MainMenu");
    // The greeting may or may not be on the screen, so a refused press is accepted here, while the
    // presses after it must succeed.
    if (Cmd("button btnGreetingOK")["ok"]) Cmd("frames 1");
    ASSERT_TRUE(Cmd("button btnHelp")["ok"]);
    ASSERT_TRUE(Cmd("button btnErrorReport")["ok"]);
    Cmd("wait 0.5");
    ASSERT_EQ(Scene(), "BugReport");
    ReportPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->header->text, Phrase("Report_Header"));
    EXPECT_EQ(panel->text->text, Phrase("Report_Description"));
    EXPECT_EQ(panel->agreementCaption->text, Phrase("Report_Agreement"));
    EXPECT_EQ(panel->btnSend->Caption()->text, Phrase("Report_Send"));
    EXPECT_EQ(panel->btnCancel->Caption()->text, Phrase("Report_Cancel"));

    auto& opened = run->backend.platform().openedUrls;
    // The list may already hold addresses, so the checks compare with this count and not with
    // zero.
    const size_t before = opened.size();
    EXPECT_FALSE(Cmd("button btnSend")["ok"]) << "send waits for the agreement";
    // Calls the handler directly, past the greyed button, to show that the handler itself also
    // refuses to send without the agreement.
    panel->SendClick();
    EXPECT_EQ(opened.size(), before);

    ASSERT_TRUE(Cmd("button btnAgreement")["ok"]);
    EXPECT_TRUE(panel->IsAgreed());
    EXPECT_TRUE(panel->agreementMark->activeSelf());
    ASSERT_TRUE(Cmd("button btnSend")["ok"]);
    ASSERT_EQ(opened.size(), before + 1);
    EXPECT_EQ(opened.back(),
              BugReport::MailtoAddress("help@spider.test", "Spider bug report", BugReport::Body(run->gm())));
    // Decoding the opened address must give back the plain subject and body, which proves that no
    // sign in the report breaks the query apart.
    const std::string query = opened.back().substr(opened.back().find('?'));
    const auto values = spider_test::RecordingEndpoint::ParseQuery(query);
    EXPECT_EQ(values.at("subject"), "Spider bug report");
    EXPECT_EQ(values.at("body"), BugReport::Body(run->gm()));

    // Ticking again takes the agreement back.
    ASSERT_TRUE(Cmd("button btnAgreement")["ok"]);
    EXPECT_FALSE(Cmd("button btnSend")["ok"]);

    // The back key, like cancel, leads back to the menu's help level.
    Cmd("key Escape");
    Cmd("wait 0.5");
    EXPECT_EQ(Scene(), "MainMenu");
    // The state must be present and empty: an optional without a value would not equal this one.
    EXPECT_EQ(run->gm()->loader->SceneParameters().MainMenuState, std::optional<std::string>(""));
}

// Without an address the send button says before it is pressed that it shows
// the report to copy; the player's words typed into the field lead the mail.
TEST_F(BugReportTest, TheSendButtonSaysWhatItDoesAndThePlayersWordsLeadTheReport) {
    for (const std::string address : {"", "help@spider.test"}) {
        SCOPED_TRACE(address.empty() ? "no address" : address);
        core::AppSettings::Current().supportEmail = address;
        // Removed before each start, so the second round begins as the first did, whatever the
        // first run stored under this key.
        store.DeleteKey("isFirstRun5.10");
        Start();
        // A mail program is present in both rounds, so the address alone decides between sending
        // and showing the report.
        run->backend.platform().forcedMailProgram = 1;
        if (Cmd("button btnGreetingOK")["ok"]) Cmd("frames 1");
        ASSERT_TRUE(Cmd("button btnHelp")["ok"]);
        ASSERT_TRUE(Cmd("button btnErrorReport")["ok"]);
        Cmd("wait 0.5");
        ReportPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->btnSend->Caption()->text,
                  Phrase(address.empty() ? "Report_ShowToCopy" : "Report_Send"));
        ASSERT_NE(panel->description, nullptr);
        EXPECT_EQ(panel->description->placeholder, Phrase("Report_DescriptionHint"));
        ASSERT_TRUE(Cmd("focus inputDescription")["ok"]);
        ASSERT_TRUE(Cmd("type The cards froze after a deal")["ok"]);
        ASSERT_TRUE(Cmd("key Enter")["ok"]);
        ASSERT_TRUE(Cmd("button btnAgreement")["ok"]);
        ASSERT_TRUE(Cmd("button btnSend")["ok"]);
        Cmd("frames 1");
        // The typed words stand directly before the body, with nothing added between them; the
        // body's own leading line feeds separate the two.
        const std::string report = "The cards froze after a deal" + BugReport::Body(run->gm());
        if (address.empty()) {
            ASSERT_TRUE(panel->IsReportToCopyShown());
            ASSERT_TRUE(Cmd("button btnCopyReport")["ok"]);
            EXPECT_EQ(run->backend.platform().clipboardText, report);
        } else {
            // The platform is part of the run, and each round has a new run, so exactly one opened
            // address is expected.
            ASSERT_EQ(run->backend.platform().openedUrls.size(), 1u);
            EXPECT_EQ(run->backend.platform().openedUrls.back(),
                      BugReport::MailtoAddress(address, "Spider bug report", report));
        }
    }
    // The new texts are there in every language.
    for (int language = 0; language < 6; ++language) {
        store.SetInt("_Language", language);
        // Load() takes up the language just stored without a new start of the game; the run left
        // over from the last round above is used.
        run->gm()->localizationManager->Load();
        for (const char* key : {"Report_ShowToCopy", "Report_DescriptionHint"}) {
            EXPECT_NE(Phrase(key), key) << language;
            EXPECT_FALSE(Phrase(key).empty()) << language;
        }
    }
}

// Where no mail program takes the mail, or no address is set to send it to,
// the player is shown the report with a copy button and where to send it.
TEST_F(BugReportTest, WithoutAMailProgramOrAnAddressTheReportIsShownToCopy) {
    struct Case {
        const char* name;
        std::string address;
        int mailProgram;  // the platform's answer: 1 there is one, 0 none
        bool opened;      // the mail program was handed the mail
    };
    // Only the first case has both a program and an address, so only there is the mail opened;
    // lacking either one leads to the report to copy.
    const Case cases[] = {{"a mail program and an address", "help@spider.test", 1, true},
                          {"no mail program", "help@spider.test", 0, false},
                          {"no address set", "", 1, false},
                          {"neither", "", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::AppSettings::Current().supportEmail = c.address;
        store.DeleteKey("isFirstRun5.10");  // the first run of this version: the menu
        Start();
        // Set only after Start(), because the platform belongs to the run that Start() has just
        // created.
        run->backend.platform().forcedMailProgram = c.mailProgram;
        if (Cmd("button btnGreetingOK")["ok"]) Cmd("frames 1");
        ASSERT_TRUE(Cmd("button btnHelp")["ok"]);
        ASSERT_TRUE(Cmd("button btnErrorReport")["ok"]);
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "BugReport");
        ReportPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->IsReportToCopyShown());
        ASSERT_TRUE(Cmd("button btnAgreement")["ok"]);
        ASSERT_TRUE(Cmd("button btnSend")["ok"]);
        Cmd("frames 1");
        const std::string body = BugReport::Body(run->gm());
        EXPECT_EQ(run->backend.platform().openedUrls.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(panel->sent, c.opened ? 1 : 0);
        EXPECT_EQ(panel->IsReportToCopyShown(), !c.opened);
        if (c.opened) continue;

        // Where to send it, and the report itself, line by line.
        std::string note = Phrase(c.address.empty() ? "Report_CopyOnly" : "Report_NoMailProgram");
        // The address is filled in only where the phrase has a place for it; a phrase without {0}
        // is expected word for word.
        if (const size_t at = note.find("{0}"); at != std::string::npos) note.replace(at, 3, c.address);
        EXPECT_EQ(panel->copyNote->text, note);
        if (!c.address.empty()) EXPECT_NE(panel->copyNote->text.find(c.address), std::string::npos);
        ASSERT_FALSE(panel->copyContent->children().empty());
        // The cast relies on the lines of the copy view being text views. The first of them must
        // already hold the description heading, so the view starts at the top of the report.
        EXPECT_NE(static_cast<engine::TextView*>(panel->copyContent->children().front().get())
                      ->text.find(Phrase("BugReport_Description")),
                  std::string::npos);
        EXPECT_EQ(panel->btnCopy->Caption()->text, Phrase("Report_Copy"));
        ASSERT_TRUE(Cmd("button btnCopyReport")["ok"]);
        // Nothing was typed into the description here, so the clipboard holds the body alone.
        EXPECT_EQ(run->backend.platform().clipboardText, body);
        EXPECT_EQ(panel->btnCopy->Caption()->text, Phrase("Report_Copied"));

        // The back key lets the report go first, then leaves the screen.
        Cmd("key Escape");
        Cmd("frames 1");
        EXPECT_FALSE(panel->IsReportToCopyShown());
        EXPECT_EQ(Scene(), "BugReport");
        Cmd("key Escape");
        Cmd("wait 0.5");
        EXPECT_EQ(Scene(), "MainMenu");
    }
}

// The report's lines are cut to the view's width between characters, never
// inside one, and every line feed starts a line.
TEST(BugReportMail, TheReportIsCutIntoLinesBetweenCharacters) {
    // The width is 4 characters, not bytes: three arrows and a dash fill a line though they take
    // 10 bytes. An empty text still gives one empty line, and a line feed at the end gives an
    // empty last line.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {""}},
        {"abc", {"abc"}},
        {"abcdefg", {"abcd", "efg"}},
        {"ab\n\ncd\n", {"ab", "", "cd", ""}},
        {"\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91---\xE2\x86\x91",
         {"\xE2\x86\x91\xE2\x86\x91\xE2\x86\x91-", "--\xE2\x86\x91"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(ReportPanel::ShownLines(text, 4), lines) << text;
}

}  // namespace
