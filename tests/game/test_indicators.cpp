/*
 * Checks the time, points and moves counters of the board, and a separate timer box, without
 * opening a scene. The fixture hangs three Indicator components on text views under one group,
 * gives them a bare manager and keeps preferences in memory; a test then writes stored values,
 * calls the group or a single counter, and reads back value, text and log. The fixture's tests of
 * values call Initialize first, while those of visibility and layout write the settings and call
 * Show. The preference store in use and the recent log are shared by the whole process, so the
 * tests set, clear and release them around their work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/View.h"
#include "engine/Widgets.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "progress/TimerBox.h"

using namespace Spider;

namespace {

// Keeps the tag and the log type and drops the message, so tests can check who reported and how
// gravely without depending on the wording.
struct RecordingReporter : core::ErrorReporter {
    std::vector<std::pair<std::string, int>> reports;
    void HandleException(const std::string& tag, const std::string&, int logType) override {
        reports.emplace_back(tag, logType);
    }
};

// The board's three counters on views of their own, over a store in memory.
class Counters : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the group and its components go before the
    // reporter, manager and store they work with. Keep the group declared after those three.
    core::MemoryPreferenceStore store;
    Spider::GameManagerSPDR manager;
    RecordingReporter reporter;
    engine::View group{"Indicators"};
    GameIndicators* indicators = nullptr;

    // The component sits on the very text view it writes to. name is both the view's name and the
    // caption key, which is why the tests expect texts such as "Points: 500".
    Indicator* Add(const std::string& name, const std::string& prefsKey, int initValue, bool isTimer) {
        auto* text = group.AddChild<engine::TextView>(name);
        auto* i = text->AddComponent<Indicator>();
        i->gm = &manager;
        i->displayFiled = text;
        i->prefsKey = prefsKey;
        i->locolizeKey = name;
        i->initValue = initValue;
        i->isTimer = isTimer;
        return i;
    }

    void SetUp() override {
        // The store goes in before any counter exists, so nothing can read preferences without
        // one.
        core::PlayerPrefs::Use(&store);
        manager.errorReporter = &reporter;
        indicators = group.AddComponent<GameIndicators>();
        indicators->gm = &manager;
        indicators->timer = Add("Time", "_time", 0, true);
        indicators->points = Add("Points", "_points", 500, false);
        indicators->moves = Add("Moves", "_moves", 0, false);
        // Cleared last, so that lines logged during the set-up are not counted by a test.
        engine::Log::ClearRecent();
    }
    // PlayerPrefs was given the address of a member of this fixture, so it must let go of it
    // before the fixture is destroyed.
    void TearDown() override { core::PlayerPrefs::Use(nullptr); }

    void Settings(int show, int timer, int points, int moves) {
        store.SetInt("_ShowIndicators", show);
        store.SetInt("_IsTimerEnablied", timer);
        store.SetInt("_IsPointsEnablied", points);
        store.SetInt("_IsMovesEnabled", moves);
    }
    std::string Text(const Indicator* i) const { return i->displayFiled->text; }
};

}  // namespace

TEST(IndicatorTime, TextFormShowsMinutesAndSecondsAndTheHoursFromOneHourOn) {
    // 3725 is 3600 + 2 * 60 + 5, hence 1:02:05; minutes get a leading zero only behind hours. The
    // largest integer is 596523 hours and 847 seconds, that is 14:07.
    const std::pair<int, const char*> cases[] = {
        {0, "0:00"},
        {9, "0:09"},
        {59, "0:59"},
        {60, "1:00"},
        {3599, "59:59"},
        {3600, "1:00:00"},  // a long game does not start over at 0:00
        {3725, "1:02:05"},
        {36000, "10:00:00"},
        {86399, "23:59:59"},
        {90061, "25:01:01"},  // no days: the hours go on counting
        {2147483647, "596523:14:07"},
        {-4, "0:00"},  // a damaged stored time shows as none
    };
    for (const auto& [secs, text] : cases) EXPECT_EQ(Indicator::GetFormatTime(secs), text) << secs;
}

TEST_F(Counters, PointsStartAtTheirInitialValueAndNeverGoBelowZero) {
    indicators->Initialize();
    Indicator* points = indicators->points;
    EXPECT_EQ(Text(points), "Points: 500");
    points->IncrValue(100);
    points->DecrValue(1);
    EXPECT_EQ(points->getIntValue(), 599);
    // 599 - 700 would be -101; the counter stops at 0 instead, and a further step down leaves it
    // there.
    points->DecrValue(700);
    EXPECT_EQ(points->getIntValue(), 0);
    points->DecrValue(1);
    EXPECT_EQ(Text(points), "Points: 0");
    // Moves the value off 0, so that the reset starts from a counter in use. It must return to the
    // initial 500, not to 0.
    points->IncrValue(3);
    indicators->ResetAll();
    EXPECT_EQ(points->getIntValue(), 500);
    EXPECT_EQ(Text(points), "Points: 500");
}

TEST_F(Counters, TimerRunsOnFrameStepsAndPauses) {
    indicators->Initialize();
    Indicator* timer = indicators->timer;
    // Until its first frame step the time counter shows its start value as a number.
    EXPECT_EQ(Text(timer), "Time: 0");
    // Three steps of 0.4 make 1.2 seconds: one whole second is shown and the fraction is carried
    // on.
    for (int i = 0; i < 3; ++i) timer->UpdateTime(0.4);
    EXPECT_EQ(timer->secondsP, 1);
    EXPECT_EQ(Text(timer), "Time: 0:01");
    timer->Stop();
    // Time that passes while stopped is dropped, not made up for after Play: 1.2 + 60 gives 61.2,
    // shown as 1:01, without these 10 seconds.
    timer->UpdateTime(10);
    EXPECT_EQ(timer->secondsP, 1);
    timer->Play();
    timer->UpdateTime(60);
    EXPECT_EQ(timer->GetStringTime(), "1:01");
    EXPECT_EQ(Text(timer), "Time: 1:01");

    // Only the time counter counts time.
    indicators->moves->UpdateTime(5);
    EXPECT_EQ(Text(indicators->moves), "Moves: 0");

    indicators->ResetAll();
    EXPECT_EQ(timer->secondsP, 0);
    EXPECT_FALSE(timer->stop);
}

TEST_F(Counters, SavedCountersComeBackPerRule) {
    indicators->Initialize();
    indicators->timer->UpdateTime(125.7);
    indicators->points->DecrValue(3);
    indicators->moves->IncrValue(3);
    indicators->SaveAllIndicatorsToPrefs("1");
    // Keys: base key + rule + the game type "0"; the time as whole seconds.
    EXPECT_EQ(store.GetInt("_time10"), 125);
    EXPECT_EQ(store.GetInt("_points10"), 497);
    EXPECT_EQ(store.GetInt("_moves10"), 3);

    // The reset wipes the live values, so what is read after the load can only come from the
    // store.
    indicators->ResetAll();
    indicators->LoadAllIndicatorsfromPrefs("1");
    EXPECT_EQ(indicators->timer->secondsP, 125);
    // The 0.7 of the original 125.7 is gone, because only whole seconds are stored.
    EXPECT_FLOAT_EQ(indicators->timer->timeInSecondsP, 125.0f);
    EXPECT_EQ(Text(indicators->timer), "Time: 2:05");
    EXPECT_EQ(Text(indicators->points), "Points: 497");
    EXPECT_EQ(indicators->moves->getIntValue(), 3);

    // Another rule has its own values (none stored yet).
    indicators->LoadAllIndicatorsfromPrefs("2");
    // A missing key reads as 0, so points loaded for a rule without saved values are 0 and not the
    // initial 500.
    EXPECT_EQ(indicators->points->getIntValue(), 0);

    // A counter that was never initialized ignores the stored values.
    Indicator fresh;
    // Rule 1 has 497 stored under this base key, so a 0 below shows that the load was skipped, not
    // that it found nothing.
    fresh.prefsKey = "_points";
    fresh.LoadFromPrefs("1");
    EXPECT_EQ(fresh.getIntValue(), 0);
}

TEST_F(Counters, ACounterRestoredAtTheIntegerLimitRefusesTheStepThatWouldPassIt) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    enum Step { Incr, Decr };
    // after is the value expected once the step has been tried, and warned tells whether the log
    // must speak of it.
    struct Case {
        int32_t stored;
        Step step;
        int32_t asset;
        int32_t after;
        bool warned;
    };
    // A step that does not fit is refused whole, not cut to the limit: kMax - 50 plus 100 stays at
    // kMax - 50. Taking away a negative amount counts up, so 3 minus kMin is refused too. Going
    // below kMin is no such case, since the floor of 0 catches it without a warning.
    const Case cases[] = {
        {kMax, Incr, 1, kMax, true},  // the next move
        {kMax - 1, Incr, 1, kMax, false},
        {kMax - 50, Incr, 100, kMax - 50, true},  // a completed run's 100 points
        {kMin, Incr, -1, kMin, true},
        {kMin, Decr, 1, 0, false},  // a damaged negative value still ends at 0
        {kMax, Decr, -1, kMax, true},
        {3, Decr, kMin, 3, true},
        {100, Decr, 1, 99, false},
    };
    indicators->Initialize();
    Indicator* moves = indicators->moves;
    for (const Case& c : cases) {
        // The key is "_moves", then rule "0", then game type "0".
        store.SetInt("_moves00", c.stored);
        moves->LoadFromPrefs("0");
        ASSERT_EQ(moves->getIntValue(), c.stored);
        // Cleared between load and step, so that only a warning from the step itself counts.
        engine::Log::ClearRecent();
        if (c.step == Incr)
            moves->IncrValue(c.asset);
        else
            moves->DecrValue(c.asset);
        EXPECT_EQ(moves->getIntValue(), c.after) << c.stored << " " << c.asset;
        EXPECT_EQ(Text(moves), "Moves: " + std::to_string(c.after)) << c.stored << " " << c.asset;
        const auto& log = engine::Log::Recent();
        // Both the class tag and the word "warning: " must be in the same line, so messages from
        // elsewhere do not count.
        const bool warned = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("[Indicator.") != std::string::npos && l.find("warning: ") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned) << c.stored << " " << c.asset;
    }
}

TEST_F(Counters, TheTimeCounterRefusesTimesItCannotCountOn) {
    struct Case {
        const char* what;
        int32_t stored;
        double step;
        int32_t after;  // secondsP after the load and one step
        bool warned;
    };
    // Near the limit floats lie 128 apart, so 2147483520 is the last one below 2147483648 and a
    // step of 1/60 vanishes in rounding without a warning. The largest integer rounds up to
    // 2147483648 as a float, so its load is refused and the time stays at 0.
    const Case cases[] = {
        {"an ordinary saved time", 125, 1.0, 126, false},
        {"the largest float time below the limit", 2147483520, 1.0 / 60, 2147483520, false},
        {"a step that would reach the limit", 2147483520, 200.0, 2147483520, true},
        {"the largest stored integer", std::numeric_limits<int32_t>::max(), 1.0 / 60, 0, true},
        {"a step of no number", 10, std::nan(""), 10, true},
        {"a step beyond every counter", 10, 1e300, 10, true},
        {"a step back in time", 10, -5.0, 10, true},
    };
    indicators->Initialize();
    Indicator* timer = indicators->timer;
    for (const Case& c : cases) {
        // Starts each case from 0, so a refused load shows as 0 and not as the time of the case
        // before.
        timer->Reset();
        store.SetInt("_time00", c.stored);
        // Cleared before the load here, because the load can be what warns, as with the largest
        // stored integer.
        engine::Log::ClearRecent();
        timer->LoadFromPrefs("0");
        timer->UpdateTime(c.step);
        EXPECT_EQ(timer->secondsP, c.after) << c.what;
        const auto& log = engine::Log::Recent();
        const bool warned = std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("[Indicator.") != std::string::npos && l.find("warning: ") != std::string::npos;
        });
        EXPECT_EQ(warned, c.warned) << c.what;
    }
}

TEST_F(Counters, StoreFailuresAreLoggedAndInitializeReportsThem) {
    indicators->Initialize();
    // Takes the store away after a good start, so each later access to the preferences fails.
    core::PlayerPrefs::Use(nullptr);
    indicators->SaveAllIndicatorsToPrefs("0");
    indicators->points->LoadFromPrefs("0");
    const auto& log = engine::Log::Recent();
    // rfind with position 0 matches only at the start of a line, so the prefix must open it,
    // leading space included.
    auto logged = [&](const std::string& prefix) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // Three errors, one for each counter saved; the single load error comes from points, the only
    // one loaded. The failed load leaves its 500 in place.
    EXPECT_EQ(logged(" [Indicator.SaveToPrefs] error: "), 3);
    EXPECT_EQ(logged(" [Indicator.LoadFromPrefs] error: "), 1);
    EXPECT_EQ(indicators->points->getIntValue(), 500);

    // The visibility settings cannot be read: the error handler hears of it.
    indicators->Initialize();
    // Exactly one report for the whole Initialize, though several settings could not be read.
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0], std::make_pair(std::string("[Indicators Init]"), int(core::LogError)));
}

TEST_F(Counters, SettingsChooseTheCountersShownAndTheGroup) {
    struct Case {
        int show, timer, points, moves;
        std::vector<std::string> active;
        bool groupShown;
    };
    // The group shows only when its own flag is 1 and at least one counter is on. The counters'
    // flags are still worked out when the group is off: the fourth case lists all three as active
    // in a hidden group.
    const Case cases[] = {
        {1, 1, 1, 1, {"Time", "Points", "Moves"}, true},
        {1, 0, 1, 0, {"Points"}, true},
        {1, 0, 0, 0, {}, false},  // nothing to show: the group is hidden too
        {0, 1, 1, 1, {"Time", "Points", "Moves"}, false},
        {1, 2, 1, 1, {"Points", "Moves"}, true},  // a flag is on only when it is 1
    };
    for (const Case& c : cases) {
        Settings(c.show, c.timer, c.points, c.moves);
        indicators->Show();
        std::vector<std::string> active;
        // Comparing names in sequence checks the order as well as the choice: time, points, moves.
        for (const Indicator* i : indicators->activeIndicators) active.push_back(i->view()->name);
        EXPECT_EQ(active, c.active) << c.show << c.timer << c.points << c.moves;
        EXPECT_EQ(group.activeSelf(), c.groupShown) << c.show << c.timer << c.points << c.moves;
        EXPECT_EQ(indicators->timer->view()->activeSelf(), c.timer == 1);
        EXPECT_EQ(indicators->moves->view()->activeSelf(), c.moves == 1);
    }
    // Without the group setting stored, the group stays hidden.
    store.DeleteKey("_ShowIndicators");
    indicators->Show();
    EXPECT_FALSE(group.activeSelf());
}

TEST_F(Counters, LayoutStacksInLandscapeAndLinesUpInPortrait) {
    // Points are off, so two counters share the space and their anchors fall on the middle of each
    // half, 0.25 and 0.75: along y when stacked, along x when in a row.
    Settings(1, 1, 0, 1);
    indicators->Show();
    const Indicator* first = indicators->timer;
    const Indicator* second = indicators->moves;
    EXPECT_EQ(first->view()->rect.anchorMin, (engine::Vec2{0.5f, 0.25f}));
    EXPECT_EQ(second->view()->rect.anchorMax, (engine::Vec2{0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(second->view()->rect.sizeDelta.x, 130);
    EXPECT_EQ(second->displayFiled->hAlign, engine::HAlign::Left);

    // In a row each takes its share of the row's width, a little apart.
    manager.isPortrait = true;
    group.rect.sizeDelta.x = 600;
    // The new orientation and width take effect when the positions are worked out again. Each of
    // the two gets 600 / 2 = 300, less 4 for the gap, hence 296.
    indicators->SetPosition();
    EXPECT_EQ(first->view()->rect.anchorMin, (engine::Vec2{0.25f, 0.5f}));
    EXPECT_EQ(second->view()->rect.anchorMax, (engine::Vec2{0.75f, 0.5f}));
    EXPECT_FLOAT_EQ(first->view()->rect.sizeDelta.x, 296);
    EXPECT_LT(first->view()->WorldRect().max.x, second->view()->WorldRect().min.x);
    EXPECT_EQ(first->displayFiled->hAlign, engine::HAlign::Center);
}

TEST(TimerBoxCounter, ShowsAndKeepsWholeSeconds) {
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    engine::TextView text;
    TimerBox box;
    box.displayFiled = &text;
    box.prefKey = "_box";
    box.preCaption = "t=";
    box.Tick(0.5);
    EXPECT_EQ(text.text, "t=0");
    EXPECT_FALSE(store.HasKey("_box"));  // nothing is kept before the first whole second
    // 0.5 + 2.0 gives 2.5, so 2 is shown and stored. The box uses its key as it stands, with no
    // rule or game type added.
    box.Tick(2.0);
    EXPECT_EQ(text.text, "t=2");
    EXPECT_EQ(store.GetInt("_box"), 2);
    box.stop = true;
    box.Tick(5);
    EXPECT_EQ(box.secondsP, 2);
    box.stop = false;
    // Without the reset the 1.25 would be added to the 2.5 already counted, and 3 would be stored
    // instead of 1.
    box.Reset();
    box.Tick(1.25);
    EXPECT_EQ(store.GetInt("_box"), 1);

    // Steps it cannot count are refused, the time stays.
    for (double step : {-1.0, std::nan(""), 1e300, 3e9}) {
        // A refused step leaves the time as it was, so every value meets the same 1.25 seconds.
        // 3e9 is an ordinary number but lies beyond the 2147483647 that a 32-bit integer can hold.
        box.Tick(step);
        EXPECT_EQ(box.secondsP, 1) << step;
    }
    // The store is a local of this test, so PlayerPrefs must drop its pointer before the test
    // returns.
    core::PlayerPrefs::Use(nullptr);
}
