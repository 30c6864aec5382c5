// Whole games through the real program's automation interface, each run in a
// fresh data folder, as a script would drive it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Drives the built program as a separate process: a test writes a script of commands, has it
// played headless and checks the JSON answers. Run puts the script in the test's own folder and
// hands the command line to RunProgram; Last then picks the latest answer to a command, and Log
// reads what the run wrote on standard error. The program's data stays in that folder between the
// runs of one test, so a second run finds the game and the settings the first one left.
class ProgramTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        const char* tmp = std::getenv("SPIDER_TEST_TMP");
        // The process number and the test's name keep tests running at the same time apart.
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
              ("program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program over a script; answers one JSON value a line.
    std::vector<json> Run(const std::string& script, int* exitCode = nullptr, const std::string& args = "") {
        const fs::path file = dir / "script.txt";
        // The unnamed stream closes at the end of this statement, so the whole script is on disk
        // before the program opens it. A further Run in the same test overwrites the script and
        // the log, but not the data.
        std::ofstream(file) << script;
        const std::string cmd = std::string(SPIDER_EXE) + " --headless --data " + (dir / "data").string() +
                                (args.empty() ? "" : " " + args) + " --script " + file.string() + " 2>" +
                                (dir / "log.txt").string();
        return testsupport::RunProgram(cmd, exitCode);
    }
    std::string Log() const {
        std::ifstream in(dir / "log.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static const std::string kSettings;
};

const std::string ProgramTest::kSettings =
    "pref-set-int _Orientation 1\npref-set-int _AutoHint 0\npref-set-int _Animatioin 0\n"
    "pref-set-int _AnimationSpeed 2\npref-set-int _AutoMove 1\n";

json Last(const std::vector<json>& answers, const std::string& cmd) {
    // Searched from the back, so of two state answers the later one is given; null when the
    // command has no answer.
    for (auto it = answers.rbegin(); it != answers.rend(); ++it)
        if ((*it)["cmd"] == cmd) return *it;
    return nullptr;
}

}  // namespace

TEST_F(ProgramTest, AWholeGameIsWonThroughTheInterface) {
    // The solver's moves fit only the cards they were found for, so the script gives the program
    // the same seed 9, the rule 0 that DealRandom got, and difficulty 2, which deals at random.
    engine::Random gen(9);
    const solver::DealtPiles d = solver::DealRandom(0, gen);
    const auto solved = solver::Solve(d.ToPosition(), {.maxSeconds = 30});
    ASSERT_EQ(solved.status, solver::SolveStatus::Won);
    std::string script =
        kSettings + "pref-set-int _Rule 0\npref-set-int _Difficulty 2\nseed 9\nstart\nbutton BoardHelp\n";
    // A move from column 3, card index 5, to column 7 becomes "drag C3 5 C7".
    for (const auto& m : solved.line)
        script += m.IsDeal() ? std::string("deal\n")
                             : "drag C" + std::to_string(m.from) + " " + std::to_string(m.index) + " C" +
                                   std::to_string(m.to) + "\n";
    script += "wait 1\nstate\nquit\n";
    int rc = -1;
    const auto answers = Run(script, &rc);
    EXPECT_EQ(rc, 0);
    int refused = 0, notMoved = 0;
    // An ok answer alone does not show that the cards changed place, so a false moved is counted
    // apart.
    for (const auto& a : answers) {
        refused += a["ok"] ? 0 : 1;
        if (a.contains("moved") && !a["moved"]) ++notMoved;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(notMoved, 0);
    const json state = Last(answers, "state");
    EXPECT_TRUE(state["win"]);
    // At three characters a card, 39 are the 13 cards of one full run.
    for (const auto& drop : state["drops"]) EXPECT_EQ(drop.get<std::string>().size(), 39u);
    EXPECT_EQ(state["moves"],
              static_cast<int>(std::count_if(solved.line.begin(), solved.line.end(),
                                             [](const solver::Move& m) { return !m.IsDeal(); })));
}

TEST_F(ProgramTest, NewGamesOfEveryVariantAndDifficulty) {
    std::string script = kSettings + "start\nbutton BoardHelp\n";
    // The rule's stored deal id is deleted while the menu is up, so the board finds none to
    // resume. pref-get follows state directly because the check below reads it as the next answer.
    for (int rule = 0; rule <= 2; ++rule)
        for (int dfclt = 0; dfclt <= 2; ++dfclt)
            script += "pref-set-int _Rule " + std::to_string(rule) + "\npref-set-int _Difficulty " +
                      std::to_string(dfclt) + "\nscene MainMenu\npref-del _currentDealID_" +
                      std::to_string(rule) + "\nscene Board\nstate\npref-get _currentDeal_" +
                      std::to_string(rule) + "\n";
    script += "quit\n";
    const auto answers = Run(script);
    int states = 0;
    for (size_t i = 0; i < answers.size(); ++i) {
        if (answers[i]["cmd"] != "state") continue;
        const json& s = answers[i];
        // The states come in the order of the script's loops: the fifth, with states at 4, is rule
        // 4 / 3 = 1 and difficulty 4 % 3 = 1.
        const int rule = states / 3, dfclt = states % 3;
        ++states;
        EXPECT_EQ(s["rule"], std::to_string(rule));
        int cards = 0;
        // Three characters a card again; 54 of the 104 cards lie in the columns of a fresh table.
        for (const auto& c : s["columns"]) cards += static_cast<int>(c.get<std::string>().size() / 3);
        EXPECT_EQ(cards, 54) << rule << "/" << dfclt;
        const json record = json::parse(answers[i + 1]["value"].get<std::string>());
        if (dfclt == 0) EXPECT_FALSE(record["isRandom"]) << "difficulty 0 deals from the table";
        if (dfclt == 2) EXPECT_TRUE(record["isRandom"]) << "difficulty 2 deals at random";
        EXPECT_EQ(record["Rules"], std::to_string(rule));
    }
    // Without this count the loop would pass even if no state had been answered.
    EXPECT_EQ(states, 9);
}

TEST_F(ProgramTest, LeavingAndResumingInANewProcessKeepsTheGame) {
    const std::string first =
        kSettings +
        "pref-set-int _Rule 1\npref-set-int _Difficulty 2\nseed 31\nstart\nbutton BoardHelp\n"
        "deal\nhint\nstate\nundo\nwait 0.5\ndeal\nwait 0.5\nstate\nquit\n";
    // The undo takes back the first deal before the second is made, so the log holds a single
    // entry and one undo in the next process empties it.
    const auto a = Run(first);
    for (const auto& answer : a) EXPECT_TRUE(answer["ok"]) << answer.dump();
    const json before = Last(a, "state");
    ASSERT_FALSE(before.is_null());
    EXPECT_EQ(before["log"], "False|1|null|-1|F0|=");

    const auto b = Run(kSettings + "start\nstate\nundo\nwait 0.5\nstate\nquit\n");
    // The first state of this run, from before its undo; Last gives the one after it.
    const json after =
        b[std::find_if(b.begin(), b.end(), [](const json& j) { return j["cmd"] == "state"; }) - b.begin()];
    for (const char* field :
         {"rule", "columns", "stock", "drops", "points", "moves", "log", "dealId", "undoEnabled"})
        EXPECT_EQ(after[field], before[field]) << field;
    // The resumed game can be undone: the row goes back to its stock pile.
    const json undone = Last(b, "state");
    EXPECT_EQ(undone["log"], "");
    // Ten cards, one from each column, at three characters each.
    EXPECT_EQ(undone["stock"][0].get<std::string>().size(), 30u);
}

// `spider --deal N` with a number no deal has says so on the table's notice line
// (once the first run's help is out of the way) and on standard error, and the
// game goes on with a deal of its own.
TEST_F(ProgramTest, AnUnknownDealOnTheCommandLineIsToldOnTheTableAndOnStandardError) {
    // The data folder is new, so this is a first run with the help over the table. Answers keep
    // the script's order: a[0] is start and a[1] the state before the help is closed.
    const auto a = Run("start\nstate\nbutton BoardHelp\nframes 2\nstate\nquit\n", nullptr, "--deal 12345");
    for (const auto& answer : a) EXPECT_TRUE(answer["ok"]) << answer.dump();
    ASSERT_GE(a.size(), 5u);
    EXPECT_EQ(a[0]["firstRun"], true);
    EXPECT_EQ(a[1]["notice"], "") << "not under the help";
    const std::string notice = Last(a, "state")["notice"];
    EXPECT_NE(notice.find("12345"), std::string::npos) << notice;
    EXPECT_FALSE(Last(a, "state")["dealId"].get<std::string>().empty());
    EXPECT_NE(Log().find("spider: --deal 12345: " + notice + "\n"), std::string::npos) << Log();

    // A later run, with no help over the table, says it at once.
    const auto b = Run("start\nstate\nquit\n", nullptr, "--deal 777");
    // The data folder is kept from the run above, so this is no longer a first run.
    const std::string said = Last(b, "state")["notice"];
    EXPECT_NE(said.find("777"), std::string::npos) << said;
    EXPECT_NE(Log().find("spider: --deal 777: " + said + "\n"), std::string::npos) << Log();
}

// A preference file that cannot be read is moved aside, never lost, and the
// player is told on the first table where it was kept; the game starts afresh.
TEST_F(ProgramTest, ADamagedPreferenceFileIsKeptAndThePlayerToldWhere) {
    fs::create_directories(dir / "data");
    const std::string damaged = "not a database at all, only words where the saved games were\n";
    std::ofstream(dir / "data" / "prefs.db") << damaged;
    // a[2] is the state before btnOK is pressed; Last gives the one after it.
    const auto a = Run("start\nwait 0.5\nstate\nbutton btnOK\nwait 0.5\nstate\nquit\n");
    for (const auto& answer : a) EXPECT_TRUE(answer["ok"]) << answer.dump();
    ASSERT_GE(a.size(), 5u);
    EXPECT_EQ(a[0]["firstRun"], true);
    const fs::path kept = dir / "data" / "prefs.db.damaged";
    ASSERT_TRUE(fs::exists(kept));
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);
    const json told = a[2]["dialog"];
    ASSERT_FALSE(told.is_null()) << a[2].dump();
    EXPECT_FALSE(told["header"].get<std::string>().empty());
    EXPECT_NE(told["text"].get<std::string>().find(kept.string()), std::string::npos) << told.dump();
    EXPECT_TRUE(Last(a, "state")["dialog"].is_null()) << "the message goes with its button";

    // The next run finds a sound file and tells nothing.
    const auto b = Run("start\nwait 0.5\nstate\nquit\n");
    EXPECT_TRUE(Last(b, "state")["dialog"].is_null());
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db.damaged.2"));
}
