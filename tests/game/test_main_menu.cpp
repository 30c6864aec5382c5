// The main menu and its levels, the how-to-play pages, the back key, the way
// to the table and back, and the first arrival's greeting and consent.
#include <gtest/gtest.h>

#include <functional>

#include "core/AppSettings.h"
#include "core/CrossSceneParameters.h"
#include "core/GameLoader.h"
#include "services/RemoteConfigManager.h"
#include "support/GameFixture.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/MainMenuFirstRun.h"
#include "ui/MainMenuHowToPlay.h"
#include "ui/MainMenuSPDR.h"

using namespace testsupport;

namespace {

template <typename T>
T* FindComponent(engine::View* v) {
    if (!v) return nullptr;
    if (auto* c = v->GetComponent<T>()) return c;
    for (auto& child : v->children())
        if (auto* c = FindComponent<T>(child.get())) return c;
    return nullptr;
}

class MainMenuTest : public GameTest {
protected:
    std::unique_ptr<GameRun> run;
    core::AppSettings savedSettings;

    void SetUp() override {
        GameTest::SetUp();
        savedSettings = core::AppSettings::Current();
        core::AppSettings& links = core::AppSettings::Current();
        links.reviewLink = "https://store.test/spider";
        links.otherAppsLink = "https://store.test/more-games";
        links.privacyLink = "https://spider.test/privacy";
        store.SetInt("_Rule", 2);
        store.SetInt("_Difficulty", 2);
        store.SetInt("_Animatioin", 0);
        store.SetInt("_Orientation", 1);
        // The game has run before, but not this version: it opens on the main menu.
        // The player answered the analytics' question there.
        store.SetInt("isFirstRun", 0);
        store.SetInt("_AnalyticsConsent", 0);
    }
    void TearDown() override {
        run.reset();
        savedSettings.version = core::AppSettings::Current().version;
        core::AppSettings::Current() = savedSettings;
        GameTest::TearDown();
    }

    // A run of the game; `extraScenes` are screens registered beside the game's own.
    // Each run is the first of its version, so it opens on the menu, unless
    // the version has run before.
    void Start(const std::vector<std::string>& extraScenes = {}, bool versionRanBefore = false) {
        run.reset();
        if (versionRanBefore)
            store.SetInt("isFirstRun5.10", 0);
        else
            store.DeleteKey("isFirstRun5.10");
        run = std::make_unique<GameRun>();
        // The backup screen is one of the game's own; a case without it takes it away.
        if (std::find(extraScenes.begin(), extraScenes.end(), "CloudUserData") == extraScenes.end())
            run->runtime->scenes().Unregister("CloudUserData");
        for (const std::string& name : extraScenes)
            run->runtime->scenes().Register(name, [](engine::Scene&) {});
        auto r = run->Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
    }
    nlohmann::json Cmd(const std::string& line) { return run->Cmd(line); }
    std::string Scene() { return run->runtime->scenes().CurrentName(); }
    engine::View* Root() { return run->runtime->scenes().Current()->root(); }
    Spider::MainMenuSPDR* Menu() { return FindComponent<Spider::MainMenuSPDR>(Root()); }
    Spider::HowToPlayPanel* HowToPlay() { return FindComponent<Spider::HowToPlayPanel>(Root()); }
    Spider::GreetingControl* Greeting() { return FindComponent<Spider::GreetingControl>(Root()); }
    // The names of the buttons a player sees, top to bottom.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (auto* b : Menu()->ShownButtons()) names.push_back(b->name);
        return names;
    }
    void Press(const std::string& name) {
        auto r = Cmd("button " + name);
        ASSERT_TRUE(r["ok"]) << r.dump();
    }
    // Lets the greeting of the first arrival go, so the menu can be reached.
    void DismissGreeting() {
        if (Greeting() && Greeting()->IsShown()) Press("btnGreetingOK");
    }
};

using Names = std::vector<std::string>;

// ------------------------------------------------------------------ levels

TEST_F(MainMenuTest, EachLevelShowsItsButtonsLessThoseWhoseScreenIsMissing) {
    struct Case {
        const char* name;
        std::vector<std::string> scenes;
        bool cloud;
        Names root, help, statistics;  // statistics: the level's buttons, or empty when it opens the screen
    };
    const Case cases[] = {
        {"only the game's own screens",
         {},
         false,
         {"btnPlay", "btnDailyDeal", "btnAdventures", "btnSettings", "btnStatisticsMenu", "btnHelp",
          "btnQuit", "btnPrivacyPolicy"},
         {"btnHowToPlay", "btnErrorReport", "btnOtherGames", "btnAppReview", "btnBack", "btnPrivacyPolicy"},
         {}},
        {"every screen, no cloud backup",
         {"Settings", "Statistics", "BugReport", "CloudUserData"},
         false,
         {"btnPlay", "btnDailyDeal", "btnAdventures", "btnSettings", "btnStatisticsMenu", "btnHelp",
          "btnQuit", "btnPrivacyPolicy"},
         {"btnHowToPlay", "btnErrorReport", "btnOtherGames", "btnAppReview", "btnBack", "btnPrivacyPolicy"},
         {}},
        {"every screen and the cloud backup",
         {"Settings", "Statistics", "BugReport", "CloudUserData"},
         true,
         {"btnPlay", "btnDailyDeal", "btnAdventures", "btnSettings", "btnStatisticsMenu", "btnHelp",
          "btnQuit", "btnPrivacyPolicy"},
         {"btnHowToPlay", "btnErrorReport", "btnOtherGames", "btnAppReview", "btnBack", "btnPrivacyPolicy"},
         {"btnStatistics", "btnCloudUserData", "btnBack", "btnPrivacyPolicy"}},
        {"the cloud switched on but its screen missing",
         {"Statistics"},
         true,
         {"btnPlay", "btnDailyDeal", "btnAdventures", "btnSettings", "btnStatisticsMenu", "btnHelp",
          "btnQuit", "btnPrivacyPolicy"},
         {"btnHowToPlay", "btnErrorReport", "btnOtherGames", "btnAppReview", "btnBack", "btnPrivacyPolicy"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.scenes);
        ASSERT_EQ(Scene(), "MainMenu");
        run->gm()->remoteConfig->_isCloudUserDataEnable = c.cloud;
        DismissGreeting();
        EXPECT_EQ(Shown(), c.root);
        EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Root);

        Press("btnHelp");
        EXPECT_EQ(Shown(), c.help);
        EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Help);
        Press("btnBack");
        EXPECT_EQ(Shown(), c.root);

        if (std::find(c.root.begin(), c.root.end(), "btnStatisticsMenu") == c.root.end()) continue;
        Press("btnStatisticsMenu");
        if (c.statistics.empty()) {
            // No backup on offer: straight to the statistics, which lead back here.
            Cmd("wait 0.5");
            EXPECT_EQ(Scene(), "Statistics");
            EXPECT_EQ(run->gm()->loader->SceneParameters().PreviousScene,
                      std::optional<std::string>("MainMenu"));
        } else {
            EXPECT_EQ(Shown(), c.statistics);
            EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Statistics);
            Press("btnCloudUserData");
            Cmd("wait 0.5");
            EXPECT_EQ(Scene(), "CloudUserData");
        }
    }
}

TEST_F(MainMenuTest, TheButtonsSpeakThePlayersLanguageAndTheLinksOpenTheirPages) {
    store.SetInt("_Language", 1);
    Start();
    DismissGreeting();
    auto caption = [](engine::ButtonView* b) {
        return static_cast<engine::TextView*>(b->children().front().get())->text;
    };
    EXPECT_EQ(caption(Menu()->btnPlay), "Играть");
    EXPECT_EQ(caption(Menu()->btnQuit), run->gm()->localizationManager->GetPhrase("MainMenu_Quit"));
    EXPECT_NE(caption(Menu()->btnQuit), "Quit");
    EXPECT_NE(Menu()->version->text.find(core::AppSettings::Current().version), std::string::npos);

    const core::AppSettings& links = core::AppSettings::Current();
    auto& opened = run->backend.platform().openedUrls;
    Press("btnHelp");
    Press("btnOtherGames");
    Press("btnAppReview");
    Press("btnPrivacyPolicy");
    EXPECT_EQ(opened, (Names{links.otherAppsLink, links.reviewLink, links.privacyLink}));
    EXPECT_EQ(Menu()->ourGamesURL, links.otherAppsLink);
    EXPECT_EQ(Scene(), "MainMenu");  // a link leaves the menu where it was
}

// A link is a setting of the build: a button whose link is not set is not offered.
TEST_F(MainMenuTest, AButtonWhoseLinkIsNotSetIsNotOffered) {
    struct Case {
        const char* name;
        std::string core::AppSettings::*link;
        const char* button;
    };
    const Case cases[] = {{"no store page", &core::AppSettings::reviewLink, "btnAppReview"},
                          {"no page of other games", &core::AppSettings::otherAppsLink, "btnOtherGames"},
                          {"no privacy policy", &core::AppSettings::privacyLink, "btnPrivacyPolicy"}};
    const core::AppSettings links = core::AppSettings::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::AppSettings::Current() = links;
        core::AppSettings::Current().*(c.link) = "";
        Start();
        DismissGreeting();
        Names help = {"btnHowToPlay", "btnErrorReport", "btnOtherGames",
                      "btnAppReview", "btnBack",        "btnPrivacyPolicy"};
        std::erase(help, c.button);
        Press("btnHelp");
        EXPECT_EQ(Shown(), help);
        Press("btnBack");
        const Names root = Shown();
        EXPECT_EQ(std::count(root.begin(), root.end(), "btnPrivacyPolicy"),
                  std::string(c.button) == "btnPrivacyPolicy" ? 0 : 1);
    }
    // None set, as the game ships: the help level keeps what leads somewhere.
    for (auto link :
         {&core::AppSettings::reviewLink, &core::AppSettings::otherAppsLink, &core::AppSettings::privacyLink})
        core::AppSettings::Current().*link = "";
    Start();
    DismissGreeting();
    Press("btnHelp");
    EXPECT_EQ(Shown(), (Names{"btnHowToPlay", "btnErrorReport", "btnBack"}));
    EXPECT_TRUE(run->backend.platform().openedUrls.empty());
}

// ------------------------------------------------------------------ the back key

// The adventure is reached from the menu itself, not only through the
// table's profile window, and its way back leads to the menu.
TEST_F(MainMenuTest, TheAdventureIsOneOfTheRootsButtonsAndLeadsBackToTheMenu) {
    Start();
    DismissGreeting();
    ASSERT_NE(Menu()->btnAdventures, nullptr);
    EXPECT_EQ(Menu()->btnAdventures->Caption()->text,
              run->gm()->localizationManager->GetPhrase("_Adventure"));
    Press("btnAdventures");
    Cmd("wait 1");
    ASSERT_EQ(Scene(), "Adventure");
    // Its help, shown on the first visit, goes first; then the map is left.
    for (int i = 0; i < 3 && Scene() == "Adventure"; ++i) {
        Cmd("key Escape");
        Cmd("wait 1");
    }
    EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(MainMenuTest, TheBackKeyGoesUpALevelAndQuitsAtTheRoot) {
    Start({"Statistics", "CloudUserData"});
    run->gm()->remoteConfig->_isCloudUserDataEnable = true;
    DismissGreeting();
    for (const char* opener : {"btnHelp", "btnStatisticsMenu"}) {
        SCOPED_TRACE(opener);
        Press(opener);
        ASSERT_NE(Menu()->level(), Spider::MainMenu::Level::Root);
        Cmd("key Escape");
        EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Root);
        EXPECT_EQ(Scene(), "MainMenu");
        EXPECT_FALSE(run->runtime->quitting());
    }
    Cmd("key Escape");
    Cmd("frames 1");
    EXPECT_TRUE(run->runtime->quitting());
}

TEST_F(MainMenuTest, TheQuitButtonEndsTheRunAsClosingTheWindowDoes) {
    Start();
    DismissGreeting();
    Press("btnQuit");
    Cmd("frames 1");
    EXPECT_TRUE(run->runtime->quitting());
}

// ------------------------------------------------------------------ the way to the table

TEST_F(MainMenuTest, PlayOpensTheTableWhichResumesTheSavedGame) {
    Start({}, true);  // this version has run: the game opens on the table
    ASSERT_EQ(Scene(), "Board");
    Cmd("wait 0.5");
    ASSERT_TRUE(Cmd("deal")["ok"]);
    const nlohmann::json before = Cmd("state");
    Cmd("quit");

    // After an update the game opens on the menu; play finds the game where it was left.
    Start();
    ASSERT_EQ(Scene(), "MainMenu");
    DismissGreeting();
    Press("btnPlay");
    Cmd("wait 0.5");
    ASSERT_EQ(Scene(), "Board");
    const nlohmann::json after = Cmd("state");
    EXPECT_EQ(after["columns"], before["columns"]);
    EXPECT_EQ(after["stock"], before["stock"]);
    EXPECT_EQ(after["log"], before["log"]);
    // Back from the table returns to the menu the player came from.
    Cmd("key Escape");
    Cmd("wait 0.5");
    EXPECT_EQ(Scene(), "MainMenu");
}

// Every way back from a screen the menu opened lands on the menu, on the level
// it was opened from; the level is shown that once, and the menu's next
// arrival (from the table) opens on its root level.
TEST_F(MainMenuTest, EveryWayBackLandsOnTheMenuLevelItCameFrom) {
    struct Case {
        const char* name;
        std::vector<std::string> open;  // the buttons that lead to the screen
        const char* screen;
        const char* back;  // a button of the screen, or "Escape" for the back key
        Spider::MainMenu::Level level;
    };
    const Case cases[] = {
        {"how to play, its exit",
         {"btnHelp", "btnHowToPlay"},
         "HowToPlay",
         "btnExit",
         Spider::MainMenu::Level::Help},
        {"how to play, the back key",
         {"btnHelp", "btnHowToPlay"},
         "HowToPlay",
         "Escape",
         Spider::MainMenu::Level::Help},
        {"the bug report, cancel",
         {"btnHelp", "btnErrorReport"},
         "BugReport",
         "btnCancel",
         Spider::MainMenu::Level::Help},
        {"the bug report, the back key",
         {"btnHelp", "btnErrorReport"},
         "BugReport",
         "Escape",
         Spider::MainMenu::Level::Help},
        {"the statistics, their exit",
         {"btnStatisticsMenu", "btnStatistics"},
         "Statistics",
         "btnExit",
         Spider::MainMenu::Level::Statistics},
        {"the settings, from the root",
         {"btnSettings"},
         "Settings",
         "btnExit",
         Spider::MainMenu::Level::Root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({"CloudUserData"});
        run->gm()->remoteConfig->_isCloudUserDataEnable = true;
        DismissGreeting();
        for (const std::string& b : c.open) Press(b);
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), c.screen);
        if (std::string(c.back) == "Escape")
            Cmd("key Escape");
        else
            Press(c.back);
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "MainMenu");
        EXPECT_EQ(Menu()->level(), c.level);

        // The level is not kept beyond that: the table's way to the menu opens its root.
        if (c.level != Spider::MainMenu::Level::Root) Press("btnBack");
        Press("btnPlay");
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "Board");
        Cmd("menu");
        Press("btnQuit");
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "MainMenu");
        EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Root);
    }
}

// The bug report opened from the table's profile window leads back to the
// table, and leaves no level of the menu to come.
TEST_F(MainMenuTest, TheBugReportOpenedFromTheTableLeadsBackToTheTable) {
    for (const char* back : {"btnCancel", "Escape"}) {
        SCOPED_TRACE(back);
        Start({}, true);
        ASSERT_EQ(Scene(), "Board");
        Press("btnProfile");
        Press("bugReport");
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "BugReport");
        if (std::string(back) == "Escape")
            Cmd("key Escape");
        else
            Press(back);
        Cmd("wait 0.5");
        EXPECT_EQ(Scene(), "Board");
        Cmd("menu");
        Press("btnQuit");
        Cmd("wait 0.5");
        ASSERT_EQ(Scene(), "MainMenu");
        EXPECT_EQ(Menu()->level(), Spider::MainMenu::Level::Root);
    }
}

// ------------------------------------------------------------------ how to play

TEST_F(MainMenuTest, TheHelpTextIsCutIntoPagesOfItsWordsPerPage) {
    Start();
    struct Case {
        int words;
        bool portrait;
        std::vector<int> perPage;
    };
    const Case cases[] = {
        {400, true, {400}},
        {401, true, {400, 1}},
        {400, false, {400}},
        {401, false, {400, 1}},
        {800, false, {400, 400}},
        {1, true, {1}},
        {1201, true, {400, 400, 400, 1}},
    };
    ASSERT_TRUE(Cmd("scene HowToPlay")["ok"]);
    Spider::HowToPlayPanel* help = HowToPlay();
    ASSERT_NE(help, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.words) + (c.portrait ? " portrait" : " landscape"));
        std::string text;
        for (int i = 0; i < c.words; ++i) text += (i ? " w" : "w") + std::to_string(i);
        run->gm()->localizationManager->localizedText["Help_Text"] = text;
        run->gm()->isPortrait = c.portrait;
        help->Show();
        ASSERT_EQ(help->GetPageCount(), static_cast<int>(c.perPage.size()));
        int first = 0;
        for (size_t p = 0; p < c.perPage.size(); ++p) {
            const auto words = Spider::HowToPlayPanel::SplitWords(help->pageTexts()[p]->text);
            // Every word is followed by one blank, so the split ends on an empty word.
            ASSERT_EQ(words.size(), static_cast<size_t>(c.perPage[p]) + 1);
            EXPECT_EQ(words.front(), "w" + std::to_string(first));
            EXPECT_EQ(words[words.size() - 2], "w" + std::to_string(first + c.perPage[p] - 1));
            first += c.perPage[p];
        }
        EXPECT_EQ(help->currentPage(), 0);
    }
}

TEST_F(MainMenuTest, PagesTurnByMarkerKeyAndSwipeButNeverPastTheEnds) {
    Start();
    ASSERT_TRUE(Cmd("scene HowToPlay")["ok"]);
    Spider::HowToPlayPanel* help = HowToPlay();
    std::string text = "w";
    for (int i = 1; i < 900; ++i) text += " w";
    run->gm()->localizationManager->localizedText["Help_Text"] = text;
    help->Show();
    ASSERT_EQ(help->GetPageCount(), 3);
    auto shownPages = [&] {
        int n = 0;
        for (auto* t : help->pageTexts()) n += t->ActiveInHierarchy() ? 1 : 0;
        return n;
    };
    Press("btnPage3");
    EXPECT_EQ(help->currentPage(), 2);
    EXPECT_EQ(shownPages(), 1);
    Cmd("key Right");
    EXPECT_EQ(help->currentPage(), 2);
    Cmd("key Up");
    EXPECT_EQ(help->currentPage(), 1);

    // Landscape swipes run up and down: a short drag springs back, a long one turns.
    Spider::HowToPlaySwipeArea* swipe = help->swipeArea;
    ASSERT_FALSE(swipe->sideways);
    engine::PointerEventData d;
    auto drag = [&](float dy) {
        swipe->OnBeginDrag(d);
        d.delta = {0, dy};
        swipe->OnDrag(d);
        swipe->OnEndDrag(d);
    };
    drag(swipe->swipeThreshold / 2);
    EXPECT_EQ(help->currentPage(), 1);
    drag(swipe->swipeThreshold * 2);
    EXPECT_EQ(help->currentPage(), 2);
    drag(-swipe->swipeThreshold * 2);
    drag(-swipe->swipeThreshold * 2);
    drag(-swipe->swipeThreshold * 2);
    EXPECT_EQ(help->currentPage(), 0);
    Cmd("wait 1");
    EXPECT_EQ(swipe->offset, 0);  // the page has come to rest in its place
    EXPECT_EQ(shownPages(), 1);
}

// ------------------------------------------------------------------ the first arrival

TEST_F(MainMenuTest, TheFirstArrivalGreetsOnceAndSettlesTheConsentForGood) {
    Start();
    ASSERT_EQ(Scene(), "MainMenu");
    EXPECT_EQ(store.GetInt("_HasConsented"), 1);
    ASSERT_TRUE(Greeting()->IsShown());
    EXPECT_EQ(Greeting()->header->text, run->gm()->localizationManager->GetPhrase("MainMenu_GreetingHeader"));
    // The greeting lies over the menu: nothing under it can be pressed.
    EXPECT_FALSE(Cmd("button btnPlay")["ok"]);
    // The back key lets the greeting go and leaves the game running.
    Cmd("key Escape");
    Cmd("frames 1");
    EXPECT_FALSE(Greeting()->IsShown());
    EXPECT_FALSE(run->runtime->quitting());

    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    EXPECT_FALSE(Greeting()->IsShown());

    // After an update the greeting tells what is new, once.
    store.SetString("_HasConsented", "kept");
    core::AppSettings::Current().version = "5.11";
    run->backend.platform().versionText = "5.11";
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    ASSERT_TRUE(Greeting()->IsShown());
    EXPECT_EQ(Greeting()->text->text, run->gm()->localizationManager->GetPhrase("MainMenu_ReleaseNoteText"));
    Press("btnGreetingOK");
    EXPECT_FALSE(Greeting()->IsShown());
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    EXPECT_FALSE(Greeting()->IsShown());
    // The consent, once given, is never asked again.
    EXPECT_EQ(store.GetString("_HasConsented"), "kept");
}

TEST_F(MainMenuTest, NothingOfTheMenuShowsThroughTheGreetingsTexts) {
    Start();
    ASSERT_TRUE(Greeting()->IsShown());
    Cmd("wait 1");  // the intro cover has lifted
    const engine::DrawList& list = run->runtime->lastDrawList();
    for (const engine::TextView* text : {Greeting()->header, Greeting()->text}) {
        SCOPED_TRACE(text->name);
        const engine::Rect box = text->WorldRect();
        size_t at = list.commands.size();
        for (size_t i = 0; i < list.commands.size(); ++i)
            if (list.commands[i].kind == engine::DrawCommand::Kind::Text &&
                list.commands[i].text == text->text)
                at = i;
        ASSERT_LT(at, list.commands.size()) << "the text is drawn";
        // How much of a drawing under the text still shows: what each plain fill
        // over the whole text box drawn after it lets through, multiplied.
        int under = 0;
        double worst = 0;
        for (size_t i = 0; i < at; ++i) {
            const engine::DrawCommand& c = list.commands[i];
            if (!c.rect.Overlaps(box) || c.kind == engine::DrawCommand::Kind::Fill) continue;
            ++under;
            double through = 1;
            for (size_t j = i + 1; j < at; ++j) {
                const engine::DrawCommand& f = list.commands[j];
                const bool plainFill = f.kind == engine::DrawCommand::Kind::Fill ||
                                       (f.kind == engine::DrawCommand::Kind::Image && f.picture.empty());
                if (plainFill && f.rect.Contains(box.min) && f.rect.Contains(box.max))
                    through *= 1 - f.color.a;
            }
            worst = std::max(worst, through);
        }
        EXPECT_GT(under, 0) << "the menu's buttons and cards lie under the greeting";
        EXPECT_LT(worst, 0.005) << "the menu shows through the greeting";
    }
}

TEST_F(MainMenuTest, TheAnalyticsAskTheirOwnQuestionOnceTheGreetingIsGoneUntilItIsAnswered) {
    store.DeleteKey("_AnalyticsConsent");
    store.SetInt("_HasConsented", 1);  // as an older version stored it, asking nobody
    Start();
    Spider::DialogControl* dialog = Menu()->dialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Greeting()->IsShown());
    EXPECT_FALSE(dialog->IsOpen()) << "the greeting comes first";
    Press("btnGreetingOK");
    Cmd("frames 1");
    ASSERT_TRUE(dialog->IsOpen());
    ASSERT_TRUE(dialog->current);
    EXPECT_EQ(dialog->current->text, run->gm()->localizationManager->GetPhrase("Analytics_ConsentQuestion"));
    EXPECT_EQ(dialog->btnOK->Caption()->text, run->gm()->localizationManager->GetPhrase("Dialog_Yes"));
    EXPECT_EQ(dialog->btnCancel->Caption()->text, run->gm()->localizationManager->GetPhrase("Dialog_No"));
    EXPECT_FALSE(Cmd("button btnPlay")["ok"]) << "the question lies over the menu";
    EXPECT_FALSE(store.HasKey("_AnalyticsConsent"));

    // Left unanswered, it is asked again on the next arrival.
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    Cmd("frames 1");
    dialog = Menu()->dialog;
    ASSERT_TRUE(dialog->IsOpen());
    Press("btnOK");
    EXPECT_EQ(store.GetInt("_AnalyticsConsent", -1), 1);
    Cmd("wait 0.5");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(Cmd("button btnHelp")["ok"]);

    // Answered, it is never asked again.
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    Cmd("frames 2");
    EXPECT_FALSE(Menu()->dialog->IsOpen());
    EXPECT_FALSE(Menu()->AnalyticsQuestionDue());

    // The back key answers no, and the game goes on.
    store.DeleteKey("_AnalyticsConsent");
    ASSERT_TRUE(Cmd("scene MainMenu")["ok"]);
    Cmd("frames 1");
    ASSERT_TRUE(Menu()->dialog->IsOpen());
    Cmd("key Escape");
    Cmd("frames 1");
    EXPECT_EQ(store.GetInt("_AnalyticsConsent", -1), 0);
    EXPECT_FALSE(run->runtime->quitting());
}

TEST_F(MainMenuTest, TheIntroCoverHidesTheMenuForAMomentOnly) {
    Start();
    ASSERT_TRUE(Cmd("scene Board")["ok"]);
    run->gm()->loader->LoadScene("MainMenu");
    ASSERT_TRUE(run->runtime->RunUntil([&] { return Scene() == "MainMenu"; }, 120));
    auto* intro = FindComponent<Spider::IntroWindow>(Root());
    ASSERT_NE(intro, nullptr);
    run->runtime->Frame();
    EXPECT_TRUE(intro->IsShown());
    EXPECT_EQ(intro->img->color.a, 1.0f);
    Cmd("wait " + std::to_string(2 * intro->shadowPauseTime + 0.05));
    EXPECT_FALSE(intro->IsShown());
}

}  // namespace
