// The saved game's move log through the whole game: played, taken back, saved
// after every action and resumed, through the player's commands and the store
// only; a saved game of the text form; damaged rows.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "solver/Solver.h"
#include "spider/StoredMoveLog.h"
#include "support/BoardFixture.h"
#include "table/MoveLog.h"
#include "table/Table.h"

using testsupport::BoardTest;

namespace {

constexpr const char* kLog = "_currentTurns_0";

// One suit, so that the solver's line completes and removes runs.
class SavedLogTest : public BoardTest {
protected:
    void Settings() override {
        BoardTest::Settings();
        store.SetInt("_Rule", 0);
    }

    // What the player sees and the game saved.
    struct Seen {
        nlohmann::json columns, stock, drops, log, points, moves, undo;
        bool operator==(const Seen&) const = default;
    };
    Seen Look() {
        const auto s = State();
        return {s["columns"], s["stock"], s["drops"], s["log"], s["points"], s["moves"], s["undoEnabled"]};
    }

    // The table the board shows, as a model of its own.
    table::Table Model() {
        const auto s = State();
        table::PileStrings piles;
        for (int i = 0; i < table::kColumns; ++i) piles.columns[i] = s["columns"][i];
        for (int i = 0; i < table::kStockPiles; ++i) piles.stock[i] = s["stock"][i];
        for (int i = 0; i < table::kRunPiles; ++i) piles.runs[i] = s["drops"][i];
        const char suit = piles.columns[0].size() > 1 ? piles.columns[0][1] : 'S';
        std::string error;
        auto t = table::Table::FromPiles(*table::RuleSuits(0, suit), piles, &error);
        EXPECT_TRUE(t) << error;
        return t.value_or(table::Table{});
    }
    static table::PileStrings PilesOf(const Seen& s) {
        table::PileStrings p;
        for (int i = 0; i < table::kColumns; ++i) p.columns[i] = s.columns[i];
        for (int i = 0; i < table::kStockPiles; ++i) p.stock[i] = s.stock[i];
        for (int i = 0; i < table::kRunPiles; ++i) p.runs[i] = s.drops[i];
        return p;
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& r : store.LogRows(kLog)) rows.push_back(r.text);
        return rows;
    }

    // The player's action on the board and on the model, waited out.
    void Play(table::Table& t, const solver::Move& m) {
        const int runs = t.CompletedRuns();
        ASSERT_TRUE(t.Apply(m)) << m.ToString();
        const auto r = m.IsDeal() ? Cmd("deal")
                                  : Cmd("drag C" + std::to_string(m.from) + " " + std::to_string(m.index) +
                                        " C" + std::to_string(m.to));
        ASSERT_TRUE(r["ok"]) << r.dump();
        Wait(t.CompletedRuns() > runs ? kRemovalDone : kFrame * 3);
    }
    void Undo(table::Table& t) {
        bool again = false;
        t.won = false;
        ASSERT_TRUE(t.UndoStep(&again));
        if (again) ASSERT_TRUE(t.UndoStep());
        ASSERT_TRUE(Cmd("undo")["ok"]);
        Wait(again ? kUndoOfRemoval : kUndoStep);
    }
};

// A won one-suit game played from the start, with undo and run removals, saved
// after every action and resumed now and then: the rows are always those of the
// whole log written anew, an action leaves the rows before it as they were, and
// the resumed game shows the same table and log and takes back the same steps.
TEST_F(SavedLogTest, APlayedGameResumesWithItsTableLogAndUndoAfterEverySave) {
    table::Table t;
    solver::SolveResult line;
    for (int seed = 1; seed <= 5; ++seed) {
        Cmd("seed " + std::to_string(seed));
        board->StartNewGame();
        t = Model();
        line = solver::Solve(t.ToPosition(), {.maxNodes = 2000000, .maxSeconds = 0});
        if (line.status == solver::SolveStatus::Won) break;
    }
    ASSERT_EQ(line.status, solver::SolveStatus::Won);

    int resumes = 0, undos = 0;
    // All but the last moves: a won game is not taken back.
    for (size_t i = 0; i + 3 < line.line.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i) + " " + line.line[i].ToString());
        const std::vector<std::string> before = Rows();
        Play(t, line.line[i]);
        // Every few moves the last one is taken back and made again.
        if (i % 5 == 3) {
            Undo(t);
            ++undos;
            EXPECT_EQ(Rows(), std::vector<std::string>(before.begin(), before.begin() + t.log.size()));
            Play(t, line.line[i]);
        }
        const std::vector<std::string> rows = Rows();
        ASSERT_EQ(rows.size(), t.log.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), rows.begin()))
            << "a save wrote an older row again";
        EXPECT_EQ(rows, table::AllRowTexts(t));
        EXPECT_EQ(store.GetString(kLog), Spider::kLogInRows);
        if (i % 7 == 6) {
            const Seen played = Look();
            ASSERT_EQ(PilesOf(played), t.Piles());
            Start();
            ++resumes;
            ASSERT_EQ(Look(), played);
        }
    }
    EXPECT_GE(t.CompletedRuns(), 3);
    EXPECT_GT(resumes, 5);

    // The resumed game takes back, step by step, what the game played: the last
    // steps, a resume between each.
    for (int step = 0; step < 6 && !t.log.empty(); ++step) {
        Undo(t);
        ++undos;
        const Seen after = Look();
        EXPECT_EQ(PilesOf(after), t.Piles()) << "undo " << step;
        Start();
        EXPECT_EQ(Look(), after) << "undo " << step;
        EXPECT_EQ(Rows(), table::AllRowTexts(t));
    }
    EXPECT_GT(undos, 10);
}

// A saved game of the text form resumes as it was, and its next save moves the
// log to rows, after which it resumes from the rows.
TEST_F(SavedLogTest, ASavedGameOfTheTextFormResumesAndMovesToRows) {
    table::Table t = Model();
    for (int k = 0; k < 12; ++k) {
        std::vector<solver::Move> legal;
        for (int c = 0; c < table::kColumns; ++c)
            for (int i = 0; i < static_cast<int>(t.columns[c].size()); ++i)
                for (int to = 0; to < table::kColumns; ++to)
                    if (t.CanPlayerMove(c, i, to)) legal.push_back(solver::Move::Run(c, i, to));
        if (k % 4 == 3 || legal.empty()) legal = {solver::Move::Deal()};
        Play(t, legal[k % legal.size()]);
    }
    ASSERT_GE(t.log.size(), 10u);
    const Seen played = Look();
    // As an earlier version of the game left it: the log as text, no rows.
    store.SetString(kLog, played.log.get<std::string>());
    store.CutLog(kLog, 0);
    Start();
    EXPECT_EQ(Look(), played);
    EXPECT_TRUE(store.LogRows(kLog).empty()) << "a resume writes nothing";

    ASSERT_NO_FATAL_FAILURE(Undo(t));
    EXPECT_EQ(PilesOf(Look()), t.Piles());
    EXPECT_EQ(store.GetString(kLog), Spider::kLogInRows);
    EXPECT_EQ(Rows(), table::AllRowTexts(t));
    const Seen moved = Look();
    Start();
    EXPECT_EQ(Look(), moved);
}

// Damaged rows give the saved game up for a new deal with the "[LoadGame]"
// warning, as every damaged save does; the player's other values stay.
TEST_F(SavedLogTest, DamagedRowsGiveTheSavedGameUpForANewDeal) {
    struct Damage {
        const char* name;
        std::function<void(core::PreferenceStore&, size_t rows)> apply;
    };
    const std::vector<Damage> damages{
        {"a sequence number missing",
         [](auto& s, size_t n) {
             const auto last = s.LogRowAt(kLog, static_cast<long long>(n - 1));
             s.CutLog(kLog, static_cast<long long>(n - 2));
             s.PutLogRow(kLog, static_cast<long long>(n - 1), *last);
         }},
        {"an entry naming no card",
         [](auto& s, size_t n) { s.PutLogRow(kLog, static_cast<long long>(n - 1), "False|0|null|-1|C3|"); }},
        {"the entries in the wrong order",
         [](auto& s, size_t n) {
             const auto rows = s.LogRows(kLog);
             for (size_t i = 0; i < n; ++i)
                 s.PutLogRow(kLog, static_cast<long long>(i), rows[n - 1 - i].text);
         }},
        {"an entry that does not read",
         [](auto& s, size_t) { s.PutLogRow(kLog, 0, "True|0|C1|banana|C0|"); }},
    };
    int seed = 300;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Cmd("seed " + std::to_string(++seed));
        board->StartNewGame();
        table::Table t = Model();
        for (int k = 0; k < 8; ++k) {
            std::vector<solver::Move> legal;
            for (int c = 0; c < table::kColumns; ++c)
                for (int i = 0; i < static_cast<int>(t.columns[c].size()); ++i)
                    for (int to = 0; to < table::kColumns; ++to)
                        if (t.CanPlayerMove(c, i, to)) legal.push_back(solver::Move::Run(c, i, to));
            if (k % 3 == 2 || legal.empty()) legal = {solver::Move::Deal()};
            Play(t, legal[0]);
        }
        const Seen played = Look();
        const size_t n = store.LogCount(kLog);
        ASSERT_GE(n, 4u);
        store.SetInt("player.kept", 7);
        d.apply(store, n);
        engine::Log::ClearRecent();
        Cmd("seed " + std::to_string(++seed));
        Start();
        const Seen fresh = Look();
        EXPECT_NE(fresh.columns, played.columns);
        EXPECT_EQ(fresh.log, "");
        EXPECT_FALSE(store.GetString("_currentDealID_0").empty()) << "the new deal is saved";
        EXPECT_TRUE(store.LogRows(kLog).empty()) << "the new deal's save cut the damaged rows";
        EXPECT_EQ(store.GetInt("player.kept", -1), 7) << "a value of the player was lost";
        bool warned = false;
        for (const auto& line : engine::Log::Recent())
            warned |= line.rfind("[LoadGame]", 0) == 0 && line.find("move log") != std::string::npos;
        EXPECT_TRUE(warned);
    }
}

}  // namespace
