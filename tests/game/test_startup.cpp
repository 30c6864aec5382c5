#include <gtest/gtest.h>

#include "core/CrossSceneParameters.h"
#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/PanelControl.h"
#include "core/SceneLoader.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "support/GameFixture.h"

using testsupport::GameRun;
using testsupport::GameTest;

TEST_F(GameTest, FirstRunCheckOverThreeStartsAndAVersionChange) {
    {
        GameRun run;  // a fresh installation goes straight to the board
        auto r = run.Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
        EXPECT_EQ(r["scene"], "Board");
        EXPECT_TRUE(run.gm()->startedFirstRun);
        // The board's help explains the table once, with the time standing still.
        EXPECT_TRUE(run.gm()->board->Views().help->IsShown());
        EXPECT_FALSE(run.gm()->isFirstRun);
        EXPECT_TRUE(run.gm()->board->Views().indicators->timer->stop);
        run.Cmd("button BoardHelp");
        EXPECT_FALSE(run.gm()->board->Views().help->IsShown());
        EXPECT_FALSE(run.gm()->board->Views().indicators->timer->stop);
        EXPECT_EQ(run.gm()->loader->slider.value, 75);  // 5 for the loader and 5 after each of 14 managers
    }
    EXPECT_EQ(store.GetInt("isFirstRun", -1), 0);
    EXPECT_EQ(store.GetInt("isFirstRun5.10", -1), 0);
    {
        GameRun run;  // the same version again: the board, not a first run
        auto r = run.Cmd("start");
        EXPECT_EQ(r["scene"], "Board");
        EXPECT_FALSE(run.gm()->startedFirstRun);
        EXPECT_FALSE(run.gm()->board->Views().help->IsShown());
    }
    core::AppSettings::Current().version = "5.11";
    {
        GameRun run;  // the first start after an update: the check starts no board
        auto r = run.Cmd("start");
        EXPECT_EQ(r["scene"], "MainMenu");
        EXPECT_FALSE(run.gm()->isFirstRun);
        EXPECT_FALSE(run.gm()->firstSceneStarted);
        EXPECT_EQ(run.gm()->loader->slider.value, 100);  // the loading screen opened the menu
    }
    EXPECT_TRUE(store.HasKey("isFirstRun5.11"));
    {
        GameRun run;
        EXPECT_EQ(run.Cmd("start")["scene"], "Board");
    }
}

// The first run explains the table whatever the screen's shape, also when the
// stored orientation (none yet: landscape) differs from the window's shape: the
// table is built once, for the window, and keeps its help.
TEST_F(GameTest, TheFirstRunShowsTheHelpOnEveryShapeOfWindow) {
    struct Case {
        const char* name;
        engine::Vec2 window;
        bool portrait;
    };
    const Case cases[] = {{"a landscape window", {1280, 720}, false},
                          {"a portrait window", {720, 1280}, true},
                          {"a tall phone", {1080, 2340}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const core::PrefEntry& e : store.All()) store.DeleteKey(e.key);  // a fresh installation
        GameRun run;
        run.backend.SetWindowSize(c.window);
        int boards = 0;
        run.runtime->scenes().sceneLoaded.Add([&](const std::string& name) { boards += name == "Board"; });
        auto r = run.Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
        EXPECT_TRUE(r["firstRun"]);
        run.Cmd("wait 1");
        EXPECT_EQ(run.gm()->isPortrait, c.portrait);
        EXPECT_EQ(boards, 1) << "the table was built again";
        ASSERT_NE(run.gm()->board, nullptr);
        EXPECT_TRUE(run.gm()->board->Views().help->IsShown());
    }
}

TEST_F(GameTest, OrientationTable) {
    struct Case {
        const char* name;
        int stored;  // -1: absent
        engine::ScreenOrientation orientation;
        bool portrait;
        engine::Vec2 canvas;
    };
    const Case cases[] = {
        {"absent", -1, engine::ScreenOrientation::LandscapeLeft, false, {1280, 720}},
        {"portrait", 0, engine::ScreenOrientation::Portrait, true, {720, 1280}},
        {"landscape left", 1, engine::ScreenOrientation::LandscapeLeft, false, {1280, 720}},
        {"landscape right", 2, engine::ScreenOrientation::LandscapeRight, false, {1280, 720}},
    };
    for (const Case& c : cases) {
        // The cases share one store, so the key is removed first; otherwise the absent case would
        // depend on its place in the table.
        store.DeleteKey("_Orientation");
        if (c.stored >= 0) store.SetInt("_Orientation", c.stored);
        // Created after the setting is stored and destroyed at the end of the pass, so every case
        // is a real start of its own.
        GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]) << c.name;
        EXPECT_EQ(run.gm()->isPortrait, c.portrait) << c.name;
        EXPECT_EQ(run.backend.platform().orientation, c.orientation) << c.name;
        EXPECT_EQ(run.runtime->scenes().Current()->referenceResolution, c.canvas) << c.name;
    }
}

// The stored value 7 matches no orientation. SetOrientation is called in a running portrait game,
// so there is an earlier state that has to survive the call.
TEST_F(GameTest, UnlistedOrientationLeavesEverythingAsItWas) {
    store.SetInt("_Orientation", 0);
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    ASSERT_TRUE(run.gm()->isPortrait);
    store.SetInt("_Orientation", 7);
    run.gm()->SetOrientation();
    EXPECT_TRUE(run.gm()->isPortrait);
    EXPECT_EQ(run.backend.platform().orientation, engine::ScreenOrientation::Portrait);
    // A scene loaded now keeps the canvas and margins it was built with.
    ASSERT_TRUE(run.Cmd("scene MainMenu")["ok"]);
    // The game still counts as portrait, yet the menu has neither the portrait canvas of 720 by
    // 1280 nor its top margin of -50: with 7 stored, nothing is applied to a newly loaded scene.
    EXPECT_EQ(run.runtime->scenes().Current()->referenceResolution, (engine::Vec2{1280, 720}));
    EXPECT_FLOAT_EQ(run.gm()->AdaptiveCanvas->rect.OffsetMax().y, 0);
}

// OffsetMin is the lower left corner and OffsetMax the upper right one, so a margin on the right
// or at the top is negative. The left-hand setting moves the left edge in by 40 in orientation 1,
// and the right edge in by 40 in orientation 2.
TEST_F(GameTest, ContentMarginsFollowOrientationAndHand) {
    struct Case {
        int orientation;
        int leftHand;
        float left, right, top;
    };
    const Case cases[] = {
        {0, 0, 0, 0, -50},
        {1, 1, 40, 0, 10},
        {1, 0, 0, 0, 10},
        {2, 1, 0, -40, 10},
    };
    for (const Case& c : cases) {
        store.SetInt("_Orientation", c.orientation);
        store.SetInt("_LeftHand", c.leftHand);
        GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        const auto& r = run.gm()->AdaptiveCanvas->rect;
        EXPECT_FLOAT_EQ(r.OffsetMin().x, c.left) << c.orientation << "/" << c.leftHand;
        EXPECT_FLOAT_EQ(r.OffsetMax().x, c.right) << c.orientation << "/" << c.leftHand;
        EXPECT_FLOAT_EQ(r.OffsetMax().y, c.top) << c.orientation << "/" << c.leftHand;
    }
}

TEST_F(GameTest, EscapePressedReturnsToThePreviousSceneOrTheBoard) {
    GameRun run;
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
    ASSERT_TRUE(run.Cmd("scene MainMenu")["ok"]);

    // A panel without a previous scene goes to the board.
    auto* panel =
        run.runtime->persistentRoot()->AddChild<engine::View>("p")->AddComponent<core::PanelControl>();
    panel->EscapePressed();
    run.Cmd("wait 0.5");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "Board");

    run.gm()->loader->SceneParameters().PreviousScene = "MainMenu";
    panel->EscapePressed();
    EXPECT_FALSE(run.gm()->loader->SceneParameters().PreviousScene.has_value());
    run.Cmd("wait 0.5");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "MainMenu");
}

// A scene change hands the scene it opens the parameters it names, and none when
// it names none: the way back given to one screen is not left lying for the next.
TEST_F(GameTest, ASceneChangeHandsTheSceneItOpensItsParameters) {
    GameRun run;
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
    core::GameLoader* loader = run.gm()->loader;
    ASSERT_EQ(loader->SceneParameters(), core::CrossSceneParameters{});

    core::CrossSceneParameters given;
    given.PreviousScene = "MainMenu";
    given.MainMenuState = "Help";
    given.SubMenuState = "Board";
    loader->LoadScene("Statistics", given);
    run.runtime->Frame();  // behind the fade the board still has its own
    EXPECT_EQ(loader->SceneParameters(), core::CrossSceneParameters{});
    run.Cmd("wait 0.5");
    ASSERT_EQ(run.runtime->scenes().CurrentName(), "Statistics");
    EXPECT_EQ(loader->SceneParameters(), given);

    loader->LoadScene("Settings");
    run.Cmd("wait 0.5");
    ASSERT_EQ(run.runtime->scenes().CurrentName(), "Settings");
    EXPECT_EQ(loader->SceneParameters(), core::CrossSceneParameters{});
    // So the back key leads from there to the table, not to the statistics' way back.
    run.runtime->Inject({engine::InputEvent::Kind::Back, {}});
    run.Cmd("wait 0.5");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "Board");
}

TEST_F(GameTest, TheBackKeyOnTheBoardPanelChangesSceneBehindTheFade) {
    GameRun run;
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
    ASSERT_TRUE(run.Cmd("wait 0.5")["ok"]);
    run.gm()->loader->SceneParameters().PreviousScene = "MainMenu";
    // On the very first run the help lies over the table: the back key closes it first.
    ASSERT_TRUE(run.gm()->board->Views().help->IsShown());
    run.runtime->Inject({engine::InputEvent::Kind::Back, {}});
    run.runtime->Frame();
    EXPECT_FALSE(run.gm()->board->Views().help->IsShown());
    EXPECT_EQ(run.gm()->GetCurAnimation()->lastTrigger(), "");
    run.runtime->Inject({engine::InputEvent::Kind::Back, {}});
    run.runtime->Frame();
    // The fade runs first: for 0.25 s the board stays, going black.
    EXPECT_EQ(run.gm()->GetCurAnimation()->lastTrigger(), "ToBlack");
    run.Cmd("wait 0.2");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "Board");
    run.Cmd("wait 0.1");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "MainMenu");
}

// Without the sensitive flag the rate is 10 whatever the setting says. With it, the setting 1
// gives 30 and the others tried give 60.
TEST_F(GameTest, FrameRatePolicy) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    struct Case {
        bool sensitive;
        int powerSavings;
        int rate;
    };
    const Case cases[] = {{false, 0, 10}, {false, 1, 10}, {true, 1, 30}, {true, 0, 60}, {true, 2, 60}};
    for (const Case& c : cases) {
        store.SetInt("_PowerSavings", c.powerSavings);
        // The setting is read at each call, so a change takes effect in the same run.
        run.gm()->SetFrameRate(c.sensitive);
        EXPECT_EQ(run.runtime->time().targetFrameRate, c.rate) << c.sensitive << "/" << c.powerSavings;
    }
}

TEST_F(GameTest, SecondGameManagerIsDiscarded) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    core::GameManager* first = run.gm();
    auto* other =
        run.runtime->persistentRoot()->AddChild<engine::View>("x")->AddComponent<core::GameManager>();
    // The newcomer reports by false that it must not be used, and the shared instance still points
    // at the first manager.
    EXPECT_FALSE(other->Awake());
    EXPECT_EQ(core::GameManager::instance, first);
    EXPECT_FALSE(run.Cmd("start")["ok"]);
}

TEST_F(GameTest, PauseAndQuitHooks) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    int ended = 0;
    run.gm()->sessionEnded.Add([&] { ++ended; });
    run.runtime->Inject({engine::InputEvent::Kind::Pause, {}});
    run.runtime->Frame();
    EXPECT_EQ(engine::Log::Recent().back(), "OnApplicationPause True");
    auto r = run.Cmd("quit");
    EXPECT_TRUE(r["ok"]);
    // Counted after both the pause and the quit, so 1 means that the two together end the session
    // once.
    EXPECT_EQ(ended, 1);
    // The platform of the headless run merely notes the request, which lets the test go on and
    // look at it.
    EXPECT_TRUE(run.backend.platform().quitRequested);
}

TEST_F(GameTest, LanguageChangeFadesThenAnnounces) {
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    int heard = 0;
    run.gm()->eventManager->languageChanged.Add([&] { ++heard; });
    run.gm()->loader->StartCoroutine(run.gm()->LanguageChangeCorutine());
    // The fade is triggered as soon as the coroutine starts, before any frame has run. The
    // announcement comes later, between 0.15 s and 0.25 s of waiting.
    EXPECT_EQ(run.gm()->GetCurAnimation()->lastTrigger(), "FromBlack");
    run.Cmd("wait 0.15");
    EXPECT_EQ(heard, 0);
    run.Cmd("wait 0.1");
    EXPECT_EQ(heard, 1);
}

// The loading screen gives way to the first table at once, without a fade to
// black of its own: the table fades in over it (game time of the headless run).
TEST_F(GameTest, TheFirstTableFollowsTheLoadingScreenWithoutAFadeToBlack) {
    GameRun run;
    ASSERT_TRUE(run.runtime->scenes().LoadScene("Loading"));
    double boardAt = -1;
    // Bounded at 600 frames, so a board that never comes ends in the message below and not in an
    // endless loop.
    for (int i = 0; i < 600 && boardAt < 0; ++i) {
        run.runtime->Frame();
        if (run.runtime->scenes().CurrentName() == "Board") boardAt = run.runtime->time().time;
    }
    ASSERT_GE(boardAt, 0) << "the board never came";
    // A fade to black would have cost at least this long before the board could appear.
    EXPECT_LT(boardAt, core::GameLoader::kFadeSeconds);
    // Leaving the board for another scene still fades to black first.
    run.gm()->loader->LoadScene("MainMenu");
    run.runtime->Frame();
    EXPECT_EQ(run.gm()->GetCurAnimation()->lastTrigger(), "ToBlack");
    EXPECT_EQ(run.runtime->scenes().CurrentName(), "Board");
}

TEST_F(GameTest, TheCountersTakeTheColoursOfTheChosenBackgroundFromTheFirstFrame) {
    struct Case {
        int background;  // -1: none chosen yet, the default (dark) one
        bool dark;
    };
    for (const Case c : {Case{-1, true}, Case{5, false}, Case{8, true}, Case{14, false}}) {
        if (c.background >= 0)
            store.SetInt("_Background", c.background);
        else
            store.DeleteKey("_Background");
        GameRun run;
        ASSERT_TRUE(run.Cmd("start")["ok"]);
        EXPECT_EQ(run.gm()->isDark, c.dark) << c.background;
        const engine::Color text = run.gm()->board->Views().indicators->moves->displayFiled->color;
        const float light = (text.r + text.g + text.b) / 3;
        EXPECT_EQ(light > 0.5f, c.dark) << "background " << c.background << ": the counters must stand out";
    }
}
