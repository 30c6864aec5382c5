#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/Log.h"
#include "services/ErrorsHandlerManager.h"
#include "support/GameFixture.h"

using testsupport::GameRun;
using testsupport::GameTest;

TEST_F(GameTest, EveryCommandAnswersOneJsonLine) {
    GameRun run;
    struct Case {
        const char* line;
        bool ok;
    };
    const Case cases[] = {
        {"pref-set-int _Rule 2", true},
        {"pref-set-float _Volume 0.5", true},
        {"pref-set-str _YourName Ann  Lee", true},
        {"pref-get _YourName", true},
        {"seed 42", true},
        {"start", true},
        {"frames 3", true},
        {"wait 0.5", true},
        {"scene MainMenu", true},
        {"state", true},
        {"pref-del _Volume", true},
        {"prefs", true},
        {"screenshot /tmp/x.png", false},  // no window here
        {"quit", true},
    };
    for (const Case& c : cases) {
        const auto r = run.Cmd(c.line);
        EXPECT_EQ(r["ok"], c.ok) << c.line << " -> " << r.dump();
        EXPECT_EQ(r["cmd"], std::string(c.line).substr(0, std::string(c.line).find(' ')));
        if (!c.ok) {
            EXPECT_TRUE(r["error"].is_string());
        }
    }
}

TEST_F(GameTest, AnswersCarryTheValuesAndTypes) {
    GameRun run;
    run.Cmd("pref-set-str _YourName Ann  Lee");
    auto r = run.Cmd("pref-get _YourName");
    EXPECT_EQ(r["type"], "string");
    EXPECT_EQ(r["value"], "Ann  Lee");  // the rest of the line, as written
    run.Cmd("pref-set-int _Rule -3");
    r = run.Cmd("pref-get _Rule");
    EXPECT_EQ(r["type"], "int");
    EXPECT_EQ(r["value"], -3);
    run.Cmd("pref-set-float _Vol 0.25");
    EXPECT_EQ(run.Cmd("pref-get _Vol")["value"], 0.25);
    r = run.Cmd("pref-get _Nothing");
    EXPECT_TRUE(r["type"].is_null());
    EXPECT_TRUE(r["value"].is_null());
    r = run.Cmd("prefs");
    EXPECT_EQ(r["prefs"]["_Rule"]["type"], "int");
    EXPECT_EQ(r["prefs"]["_YourName"]["value"], "Ann  Lee");
    run.Cmd("pref-del _Rule");
    EXPECT_TRUE(run.Cmd("pref-get _Rule")["value"].is_null());
    EXPECT_EQ(run.Cmd("state")["scene"], "");
    run.Cmd("start");
    EXPECT_EQ(run.Cmd("state")["scene"], "Board");
}

TEST_F(GameTest, WrongCommandsAnswerFalseAndTheRunGoesOn) {
    GameRun run;
    const char* bad[] = {
        "dance",               // unknown
        "frames",              // missing count
        "frames ten",          // not a number
        "frames -1",           // out of range
        "wait forever",        //
        "pref-set-int _Rule",  // missing value
        "pref-set-int _Rule 1.5",
        "pref-set-int _Rule 99999999999",
        "pref-set-float _X nan",
        "pref-get",
        "scene Board",  // not started
        "seed x",
        "state now",
        "start again",
    };
    for (const char* line : bad) {
        const auto r = run.Cmd(line);
        EXPECT_FALSE(r["ok"]) << line;
        EXPECT_FALSE(r["error"].get<std::string>().empty()) << line;
    }
    EXPECT_TRUE(run.Cmd("start")["ok"]);
    EXPECT_FALSE(run.Cmd("scene Nowhere")["ok"]);
    EXPECT_TRUE(run.Cmd("state")["ok"]);
}

TEST_F(GameTest, ScriptSkipsCommentsAndStopsAtQuit) {
    GameRun run;
    std::istringstream in("# a comment\n\nstart\nnonsense\nquit\nstate\n");
    std::ostringstream out;
    const int failed = run.automation->RunScript(in, out);
    EXPECT_EQ(failed, 1);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<std::string> cmds;
    while (std::getline(lines, line)) cmds.push_back(nlohmann::json::parse(line)["cmd"]);
    EXPECT_EQ(cmds, (std::vector<std::string>{"start", "nonsense", "quit"}));
}

namespace {

// A store whose reads of some keys fail, as a broken database's would.
struct BrokenReads : core::MemoryPreferenceStore {
    std::set<std::string> broken;
    int GetInt(const std::string& key, int defaultValue) override {
        if (broken.count(key)) throw core::StoreError("the store cannot be read");
        return MemoryPreferenceStore::GetInt(key, defaultValue);
    }
};

int LinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Log::Recent()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(GameTest, AFailureInTheBoardsFrameOrInAButtonIsReportedAndTheGameGoesOn) {
    BrokenReads prefs;
    core::PlayerPrefs::Use(&prefs);
    for (const auto& [key, value] :
         {std::pair{"_Orientation", 1}, {"_AutoHint", 0}, {"_Rule", 2}, {"_Difficulty", 2}, {"_Sound", 1}})
        prefs.SetInt(key, value);
    GameRun run;
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
    const auto* errors = run.gm()->errors;
    const int before = errors->reported;
    engine::Log::ClearRecent();

    // The board reads the store every frame: each failed frame is one report.
    prefs.broken = {"_AutoHint"};
    EXPECT_TRUE(run.Cmd("frames 5")["ok"]);
    EXPECT_EQ(errors->reported - before, 5);
    EXPECT_EQ(LinesWith("[BoardSPDR.Update] the store cannot be read"), 5);

    // The hint button's listener fails: one report, and the press is answered.
    prefs.broken = {"_Sound"};
    const auto hint = run.Cmd("hint");
    EXPECT_TRUE(hint["ok"]) << hint.dump();
    EXPECT_EQ(errors->reported - before, 6);
    EXPECT_EQ(LinesWith("[" + hint["button"].get<std::string>() + ".onClick] the store cannot be read"), 1);

    // With the store back the game simply goes on.
    prefs.broken.clear();
    EXPECT_TRUE(run.Cmd("frames 3")["ok"]);
    EXPECT_TRUE(run.Cmd("hint")["ok"]);
    EXPECT_EQ(run.Cmd("state")["scene"], "Board");
    EXPECT_EQ(errors->reported - before, 6);
}
