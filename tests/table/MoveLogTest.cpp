// The move log kept as rows: what a save writes after each action, and the rows
// read back over the table they were saved with, whole or damaged.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Dealt.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "table/MoveLog.h"
#include "table/Table.h"

namespace {

using table::LogRowText;
using table::PlanLogWrite;
using table::ReadLogRows;
using table::Table;

using tabletest::Dealt;
using tabletest::Gen;

// The store's rows of one log, and what the saves wrote to it.
struct Rows {
    std::map<long long, std::string> rows;
    size_t written = 0;

    // A save: only what the plan says is written.
    table::LogWrite Save(const Table& t) {
        const auto plan = PlanLogWrite(t, rows.size(), [&](size_t i) -> std::optional<std::string> {
            const auto it = rows.find(static_cast<long long>(i));
            if (it == rows.end()) return std::nullopt;
            return it->second;
        });
        if (plan.cut) rows.erase(rows.lower_bound(static_cast<long long>(plan.keep)), rows.end());
        for (size_t k = 0; k < plan.rows.size(); ++k)
            rows[static_cast<long long>(plan.keep + k)] = plan.rows[k];
        written += plan.rows.size();
        return plan;
    }
    std::vector<LogRowText> List() const { return {rows.begin(), rows.end()}; }
};

// A player of a won line: plays the solver's moves in order, and now and then
// takes back the last of them (a run removal together with the action that
// completed it, as the board does) or makes a move of its own and takes it back
// at its next turn, so that every kind of entry is written, cut and written again.
class Player {
public:
    Player(Table& t, std::vector<solver::Move> line, unsigned seed)
        : t_(t), line_(std::move(line)), gen_(seed) {}

    // The next action; false when the line is played out.
    bool Act() {
        if (detour_) {
            detour_ = false;
            return Undo();
        }
        const int roll = gen_.Range(0, 10);
        if (roll < 2 && !applied_.empty()) {
            --next_;
            return Undo();
        }
        if (roll == 2) {
            std::vector<solver::Move> legal;
            for (int c = 0; c < table::kColumns; ++c)
                for (int i = 0; i < static_cast<int>(t_.columns[c].size()); ++i)
                    for (int to = 0; to < table::kColumns; ++to)
                        if (t_.CanPlayerMove(c, i, to)) legal.push_back(solver::Move::Run(c, i, to));
            if (!legal.empty()) {
                detour_ = true;
                return Apply(legal[gen_.Range(0, static_cast<int>(legal.size()))]);
            }
        }
        if (next_ >= line_.size()) return false;
        return Apply(line_[next_++]);
    }
    int Undos() const { return undos_; }

private:
    bool Apply(const solver::Move& m) {
        applied_.push_back(t_.log.size());
        return t_.Apply(m).has_value();
    }
    bool Undo() {
        const size_t size = applied_.back();
        applied_.pop_back();
        ++undos_;
        t_.won = false;  // the last removal of a won game is taken back as any other
        while (t_.log.size() > size) {
            bool again = false;
            if (!t_.UndoStep(&again)) return false;
            if (again && !t_.UndoStep()) return false;
        }
        return t_.log.size() == size;
    }

    Table& t_;
    std::vector<solver::Move> line_;
    Gen gen_;
    size_t next_ = 0;
    std::vector<size_t> applied_;  // the log's length before each action not taken back
    bool detour_ = false;
    int undos_ = 0;
};

// A one-suit deal the solver wins, with its line.
std::optional<std::pair<Table, std::vector<solver::Move>>> WonDeal(unsigned seed) {
    Gen gen(seed);
    Table t = Dealt(0, gen);
    const auto result = solver::Solve(t.ToPosition(), {.maxNodes = 2000000, .maxSeconds = 0});
    if (result.status != solver::SolveStatus::Won) return std::nullopt;
    return std::make_pair(std::move(t), result.line);
}

// The resumed table: the piles with the log read from the rows.
Table Resumed(const Table& saved, const Rows& rows) {
    Table t;
    t.columns = saved.columns;
    t.stock = saved.stock;
    t.runs = saved.runs;
    t.won = saved.won;
    std::string error;
    const auto log = ReadLogRows(saved, rows.List(), &error);
    EXPECT_TRUE(log) << error;
    if (log) t.log = *log;
    return t;
}

// Over played games with undo and run removals, saved after every action: each
// save writes only the rows of the entries the action added, and at every
// moment the rows read back as the table's log, which then takes the resumed
// table back exactly as the game itself would have been taken back.
TEST(MoveLogRows, APlayedGameSavedAfterEveryActionResumesWithTheSameLogAndUndo) {
    int removals = 0, undos = 0, resumes = 0, games = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto deal = WonDeal(seed);
        if (!deal) continue;
        ++games;
        Table& t = deal->first;
        Player player(t, deal->second, seed);
        Rows rows;
        {
            for (int step = 0; !t.won; ++step) {
                const size_t before = t.log.size();
                const int runsBefore = t.CompletedRuns();
                ASSERT_TRUE(player.Act()) << "step " << step;
                removals += std::max(0, t.CompletedRuns() - runsBefore);
                const auto plan = rows.Save(t);
                // One action adds at most its entry and a removal it completed;
                // what it takes back costs a cut and nothing else.
                if (t.log.size() >= before) {
                    EXPECT_LE(plan.rows.size(), t.log.size() - before) << "step " << step;
                    EXPECT_FALSE(plan.cut) << "step " << step;
                } else {
                    EXPECT_TRUE(plan.rows.empty()) << "step " << step;
                }
                ASSERT_EQ(rows.rows.size(), t.log.size());
                if (step % 10 == 0 || t.won) {
                    ++resumes;
                    Table resumed = Resumed(t, rows);
                    ASSERT_EQ(resumed.log, t.log) << "step " << step;
                    // Undo on both, down to the deal: the same piles at every step.
                    Table played = t;
                    played.won = resumed.won = false;
                    while (!played.log.empty()) {
                        ASSERT_TRUE(played.UndoStep());
                        ASSERT_TRUE(resumed.UndoStep());
                        ASSERT_EQ(resumed.Piles(), played.Piles());
                    }
                    EXPECT_TRUE(resumed.log.empty());
                }
            }
        }
        undos += player.Undos();
    }
    EXPECT_GE(games, 3);
    EXPECT_GE(removals, 8 * games) << "every game is won, with its removals";
    EXPECT_GT(undos, 50);
    EXPECT_GT(resumes, 60);
}

// An entry taken back and made again to another column before any save (its
// entry is equal, only the place of its card differs): the row is written anew.
TEST(MoveLogRows, AMoveTakenBackAndMadeElsewhereBetweenTwoSavesIsWrittenAgain) {
    Gen gen(5);
    for (int tries = 0; tries < 200; ++tries) {
        Table t = Dealt(2, gen);
        // A card that can go to two columns.
        for (int c = 0; c < table::kColumns; ++c) {
            const int i = static_cast<int>(t.columns[c].size()) - 1;
            std::vector<int> targets;
            for (int to = 0; to < table::kColumns; ++to)
                if (t.CanPlayerMove(c, i, to)) targets.push_back(to);
            if (targets.size() < 2) continue;
            Rows rows;
            ASSERT_TRUE(t.PlayerMove(c, i, targets[0]));
            rows.Save(t);
            ASSERT_TRUE(t.UndoStep());
            ASSERT_TRUE(t.PlayerMove(c, i, targets[1]));
            const auto plan = rows.Save(t);
            EXPECT_EQ(plan.keep, 0u);
            ASSERT_EQ(plan.rows.size(), 1u);
            EXPECT_EQ(plan.rows[0], table::EntryRowText(t, t.log[0]));
            const auto read = ReadLogRows(t, rows.List());
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, t.log);
            return;
        }
    }
    FAIL() << "no deal with a card that fits two columns";
}

// A game of a few actions, its rows, and each kind of damage to them: reading
// fails with a reason, and the rows as saved still read.
TEST(MoveLogRows, DamagedRowsAreRefusedWithAReason) {
    auto deal = WonDeal(2);
    ASSERT_TRUE(deal);
    Table& t = deal->first;
    Player player(t, deal->second, 3);
    Rows rows;
    int moves = 0;
    for (int step = 0; step < 200 && (moves < 6 || t.log.size() < 8); ++step) {
        const size_t before = t.log.size();
        ASSERT_TRUE(player.Act());
        if (t.log.size() > before && t.log.back().action == table::Action::Move) ++moves;
        rows.Save(t);
    }
    const std::vector<LogRowText> good = rows.List();
    ASSERT_TRUE(ReadLogRows(t, good));
    ASSERT_GE(good.size(), 8u);
    // The newest move and the newest row dealt, as damage needs them.
    size_t move = good.size(), dealt = good.size();
    for (size_t i = good.size(); i-- > 0;) {
        if (move == good.size() && t.log[i].action == table::Action::Move) move = i;
        if (dealt == good.size() && t.log[i].action == table::Action::Deal) dealt = i;
    }
    ASSERT_LT(move, good.size());

    struct Damage {
        const char* name;
        std::function<void(std::vector<LogRowText>&)> apply;
    };
    const std::vector<Damage> damages{
        {"a sequence number missing", [](auto& r) { r.erase(r.begin() + 2); }},
        {"numbers from 1",
         [](auto& r) {
             for (auto& row : r) ++row.first;
         }},
        {"sequence numbers out of order", [](auto& r) { std::swap(r[2].first, r[3].first); }},
        {"the newest row first",
         [](auto& r) {
             std::rotate(r.begin(), r.end() - 1, r.end());
             for (size_t i = 0; i < r.size(); ++i) r[i].first = static_cast<long long>(i);
         }},
        {"a move naming no card", [&](auto& r) { r[move].second = "False|0|null|-1|C3|"; }},
        {"a move naming a place with no card", [&](auto& r) { r[move].second = "False|0|C0|60|C3|"; }},
        {"a move naming a card face down", [&](auto& r) { r[move].second = "False|0|C0|0|C3|"; }},
        {"a row that does not read", [](auto& r) { r[1].second = "Maybe|0|C1|1|C0|"; }},
        {"two entries in one row", [](auto& r) { r[0].second += "=" + r[0].second; }},
        {"an empty row", [](auto& r) { r[0].second.clear(); }},
        {"a removal with no run removed", [&](auto& r) { r[move].second = "True|2|D0|12|C0|"; }},
        {"a row dealt from a full stock pile", [](auto& r) { r.back().second = "False|1|null|-1|F4|"; }},
        {"an extra row on top",
         [](auto& r) {
             r.push_back({static_cast<long long>(r.size()), r.back().second});
         }},
    };
    for (const Damage& d : damages) {
        std::vector<LogRowText> damaged = good;
        d.apply(damaged);
        std::string error;
        EXPECT_FALSE(ReadLogRows(t, damaged, &error)) << d.name;
        EXPECT_FALSE(error.empty()) << d.name;
    }
    // A log of no rows is the empty log.
    Gen gen(8);
    Table fresh = Dealt(0, gen);
    const auto none = ReadLogRows(fresh, {});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// A log read in the text form (each card where it lies now) is moved to rows
// whole, and reads back the same.
TEST(MoveLogRows, ALogOfTheTextFormIsWrittenAsRowsWhole) {
    auto deal = WonDeal(3);
    ASSERT_TRUE(deal);
    Table& t = deal->first;
    Player player(t, deal->second, 4);
    for (int step = 0; step < 120 && !t.won; ++step)
        if (!player.Act()) break;
    ASSERT_GT(t.log.size(), 20u);
    const auto fromText = Table::ReadLog(t, t.LogText());
    ASSERT_TRUE(fromText);
    Table resumed = t;
    resumed.log = *fromText;
    const auto texts = table::AllRowTexts(resumed);
    ASSERT_EQ(texts.size(), t.log.size());
    std::vector<LogRowText> rows;
    for (size_t i = 0; i < texts.size(); ++i) rows.push_back({static_cast<long long>(i), texts[i]});
    const auto read = ReadLogRows(t, rows);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, t.log);
    // The newest entry's card lies where the text form names it; older ones not always.
    EXPECT_EQ(texts.back() + "=", t.LogText().substr(t.LogText().rfind('=', t.LogText().size() - 2) + 1));
}

}  // namespace
