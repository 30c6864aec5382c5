// The deal of the day: chosen by the date from the shipped table, its wins
// kept by day, and its screen.
#include <gtest/gtest.h>

#include <set>

#include "deals/DataBaseManager.h"
#include "deals/DealOfTheDay.h"
#include "deals/Deals.h"
#include "spider/DealById.h"
#include "support/BoardFixture.h"
#include "text/LocalizationManager.h"

namespace {

using Spider::CalendarDay;
using Spider::DealOfTheDay;

CalendarDay Day(const char* text) {
    auto d = CalendarDay::Parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(CalendarDay{});
}

TEST(CalendarDayTest, DaysReadCountAndStepOverMonthsYearsAndLeapDays) {
    struct Case {
        const char* day;
        int plus;
        const char* expected;
    };
    const Case cases[] = {
        {"2026-12-31", 1, "2027-01-01"},  {"2024-02-28", 1, "2024-02-29"},   {"2023-02-28", 1, "2023-03-01"},
        {"2100-02-28", 1, "2100-03-01"},  {"2000-02-28", 1, "2000-02-29"},   {"1970-01-01", 0, "1970-01-01"},
        {"2026-03-01", -1, "2026-02-28"}, {"2026-12-23", -30, "2026-11-23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(Day(c.day).Plus(c.plus).ToString(), c.expected);
        EXPECT_EQ(Day(c.expected).Serial() - Day(c.day).Serial(), c.plus);
    }
    EXPECT_EQ(Day("1970-01-01").Serial(), 0);
    for (const char* bad :
         {"2026-02-29", "2026-13-01", "2026-00-10", "2026-1-01", "20261223", "", "2026-12-3x"})
        EXPECT_FALSE(CalendarDay::Parse(bad).has_value()) << bad;
}

class DailyDealTest : public testsupport::BoardTest {
protected:
    const std::vector<std::string>& Ids(const std::string& rule) {
        return DealOfTheDay::ShippedIds(run->gm()->dataBaseManager->backupFile, rule);
    }
};

TEST_F(DailyDealTest, TheSameDateGivesTheSameProvenDealAndTheNextDayAnother) {
    for (const std::string rule : {"0", "1", "2"}) {
        SCOPED_TRACE(rule);
        const auto& ids = Ids(rule);
        ASSERT_GT(ids.size(), 100u);
        Spider::Deals* table = run->gm()->dataBaseManager->SuccessDeals();
        std::set<std::string> seen;
        for (int i = 0; i < 60; ++i) {
            const CalendarDay d = Day("2026-12-01").Plus(i);
            const std::string id = DealOfTheDay::IdFor(d, rule, ids);
            EXPECT_EQ(DealOfTheDay::IdFor(d, rule, ids), id);
            EXPECT_NE(DealOfTheDay::IdFor(d.Plus(1), rule, ids), id) << d.ToString();
            // A deal of the shipped table of that rule, proven winnable.
            const auto deal = table->getDealById(id);
            ASSERT_TRUE(deal.has_value()) << id;
            EXPECT_EQ(deal->Rules, rule);
            seen.insert(id);
        }
        EXPECT_GT(seen.size(), 50u);  // spread over the table, not a handful of deals
    }
    // The rules have deals of their own on the same day.
    const CalendarDay d = Day("2026-12-23");
    EXPECT_NE(DealOfTheDay::IdFor(d, "0", Ids("0")), DealOfTheDay::IdFor(d, "2", Ids("2")));
}

TEST(DailyDealWins, TheStreakCountsDaysNotGames) {
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    struct Case {
        const char* name;
        std::vector<const char*> wins;  // in the order they happen
        const char* today;
        int current, longest;
    };
    const Case cases[] = {
        {"none", {}, "2026-12-23", 0, 0},
        {"today twice is one day", {"2026-12-23", "2026-12-23"}, "2026-12-23", 1, 1},
        {"three days running", {"2026-12-21", "2026-12-22", "2026-12-23"}, "2026-12-23", 3, 3},
        {"today not played yet keeps yesterday's", {"2026-12-21", "2026-12-22"}, "2026-12-23", 2, 2},
        {"a day missed ends it",
         {"2026-12-19", "2026-12-20", "2026-12-21", "2026-12-23"},
         "2026-12-23",
         1,
         3},
        {"over the turn of the year", {"2026-12-31", "2027-01-01"}, "2027-01-01", 2, 2},
        {"won out of order", {"2026-12-23", "2026-12-21", "2026-12-22"}, "2026-12-24", 3, 3},
        {"two days ago is over", {"2026-12-20", "2026-12-21"}, "2026-12-23", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteKey(std::string(DealOfTheDay::kWonKey) + "1");
        for (const char* w : c.wins) DealOfTheDay::RecordWin(Day(w), "1");
        EXPECT_EQ(DealOfTheDay::CurrentStreak(Day(c.today), "1"), c.current);
        EXPECT_EQ(DealOfTheDay::LongestStreak("1"), c.longest);
        EXPECT_EQ(DealOfTheDay::CurrentStreak(Day(c.today), "0"), 0);  // each rule keeps its own
    }
    // A damaged entry costs only itself.
    store.SetString(std::string(DealOfTheDay::kWonKey) + "2", "2026-12-22;garbage;2026-12-23;2026-02-30");
    EXPECT_EQ(DealOfTheDay::CurrentStreak(Day("2026-12-23"), "2"), 2);
    core::PlayerPrefs::Use(nullptr);
}

TEST(DailyDealWins, OnlyAWinOfTheMarkedDealCountsAndForItsOwnDay) {
    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    struct Case {
        const char* name;
        const char* endedId;
        bool won;
        bool recorded;
    };
    const Case cases[] = {
        {"the day's deal won", "111", true, true},
        {"the day's deal given up", "111", false, false},
        {"another deal won", "222", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteKey(std::string(DealOfTheDay::kWonKey) + "0");
        DealOfTheDay::MarkPlaying(Day("2026-12-22"), "0", "111");
        DealOfTheDay::GameEnded("0", c.endedId, c.won);
        EXPECT_EQ(DealOfTheDay::WonOn(Day("2026-12-22"), "0"), c.recorded);
        EXPECT_FALSE(
            DealOfTheDay::WonOn(Day("2026-12-23"), "0"));  // finished a day late, it counts for its day
        // A game of the marked deal that ended leaves nothing marked.
        EXPECT_EQ(store.GetString(std::string(DealOfTheDay::kPlayingKey) + "0").empty(),
                  c.endedId == std::string("111"));
    }
    core::PlayerPrefs::Use(nullptr);
}

TEST_F(DailyDealTest, TheDateOfTheAutomationIsTheWholeGamesDate) {
    const auto r = Cmd("daily-date 2026-12-23");
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["today"], "2026-12-23");
    // The game's one clock took the date and kept its time of day.
    EXPECT_EQ(run->clock().LocalText("%Y-%m-%d %H:%M"), "2026-12-23 10:00");
    EXPECT_EQ(CalendarDay::Today(), Day("2026-12-23"));
    EXPECT_FALSE(Cmd("daily-date 2026-02-30")["ok"]);
    EXPECT_EQ(CalendarDay::Today(), Day("2026-12-23"));
    ASSERT_TRUE(Cmd("daily-date off")["ok"]);
    EXPECT_TRUE(run->clock().FollowsDevice());
}

// The screen shows the number as the table's help shows it: a deal whose
// stored id is negative is shown, copied and typed in its unsigned form.
TEST_F(DailyDealTest, TheScreenShowsTheDealsNumberAsTheTableDoes) {
    std::string day, id;
    for (int d = 1; d <= 28 && id.rfind('-', 0) != 0; ++d) {
        day = "2026-12-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
        id = DealOfTheDay::IdFor(Day(day.c_str()), "2", Ids("2"));
    }
    ASSERT_EQ(id.rfind('-', 0), 0u) << "no day of December has a deal with a negative id";
    ASSERT_TRUE(Cmd("daily-date " + day)["ok"]);
    ASSERT_TRUE(Cmd("scene DailyDeal")["ok"]);
    auto* t = dynamic_cast<engine::TextView*>(run->runtime->SceneRoot()->Find("Number"));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->text.find(Spider::DealById::Shown(id)), std::string::npos) << t->text;
    EXPECT_EQ(t->text.find('-'), std::string::npos) << t->text;
}

TEST_F(DailyDealTest, TheScreenPlaysTodaysDealAndCountsItsWin) {
    ASSERT_TRUE(Cmd("daily-date 2026-12-23")["ok"]);
    ASSERT_TRUE(Cmd("scene DailyDeal")["ok"]);
    engine::View* root = run->runtime->SceneRoot();
    auto text = [&](const char* name) {
        auto* t = dynamic_cast<engine::TextView*>(root->Find(name));
        return t ? t->text : std::string("(no ") + name + ")";
    };
    const std::string today = DealOfTheDay::IdFor(Day("2026-12-23"), "2", Ids("2"));
    EXPECT_NE(text("Number").find(today), std::string::npos) << text("Number");
    // The days in the player's language's forms: today in words, the list in figures.
    EXPECT_EQ(text("Date"), "23 December 2026");
    EXPECT_EQ(text("Day0"), "23/12/2026   " + Spider::Phrase("DailyDeal_NotWon"));
    EXPECT_EQ(text("Day29"), "24/11/2026   " + Spider::Phrase("DailyDeal_NotWon"));

    ASSERT_TRUE(Cmd("button btnDailyPlay")["ok"]);
    Wait(0.5);
    ASSERT_EQ(State()["scene"], "Board");
    board = run->gm()->board;
    EXPECT_EQ(board->deal.id, today);
    EXPECT_TRUE(board->Model().log.empty());
    board->EndGame(true, true);
    EXPECT_TRUE(DealOfTheDay::WonOn(Day("2026-12-23"), "2"));

    // The board's way back leads to the screen, which now offers it again.
    ASSERT_TRUE(Cmd("key Escape")["ok"]);  // the victory panel
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    Wait(0.5);
    ASSERT_EQ(State()["scene"], "DailyDeal");
    root = run->runtime->SceneRoot();
    auto* play = dynamic_cast<engine::ButtonView*>(root->Find("btnDailyPlay"));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->Caption()->text, Spider::Phrase("DailyDeal_PlayAgain"));
    EXPECT_EQ(text("Day0"), "23/12/2026   " + Spider::Phrase("DailyDeal_Won"));
    EXPECT_NE(text("Streak").find("1"), std::string::npos) << text("Streak");
    ASSERT_TRUE(Cmd("key Escape")["ok"]);
    Wait(0.5);
    EXPECT_EQ(State()["scene"], "MainMenu");
}

}  // namespace
