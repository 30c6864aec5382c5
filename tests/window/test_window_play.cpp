// The game in its real window (under a virtual display): a whole game won with
// the mouse's drags, ending on the victory panel and going on to a new game,
// a column of thirty cards, every deck and two languages, in landscape and in
// portrait. The screenshots
// stay in the build folder for a person to look at.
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

const fs::path kShots = SPIDER_WINDOW_SHOTS;

const std::string kSettings =
    "pref-set-int isFirstRun 0\npref-set-int isFirstRun5.10 0\npref-set-int _AutoHint 0\n"
    "pref-set-int _Animatioin 0\npref-set-int _AnimationSpeed 2\npref-set-int _AutoMove 1\n";

class WindowPlay : public ::testing::TestWithParam<int> {
protected:
    fs::path dir;
    // "_Orientation": 1 landscape, 0 portrait.
    int Orientation() const { return GetParam(); }
    std::string Shape() const { return Orientation() == 1 ? "landscape" : "portrait"; }
    std::string Shot(const std::string& name) const {
        return (kShots / (Shape() + "-" + name + ".png")).string();
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
        dir = fs::temp_directory_path() / ("window-play-" + std::to_string(::getpid()) + "-" + Shape());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directories(kShots);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<json> Run(const std::string& script, bool headless = false) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << kSettings << "pref-set-int _Orientation " << Orientation() << "\n" << script;
        const std::string cmd = std::string(SPIDER_EXE) + (headless ? " --headless" : "") + " --data " +
                                (dir / "data").string() + " --script " + file.string() + " 2>>" +
                                (dir / "log.txt").string();
        return testsupport::RunProgram(cmd);
    }
    static json Last(const std::vector<json>& answers, const std::string& cmd) {
        for (auto it = answers.rbegin(); it != answers.rend(); ++it)
            if ((*it)["cmd"] == cmd) return *it;
        return nullptr;
    }
    static void AllOk(const std::vector<json>& answers) {
        for (const auto& a : answers) EXPECT_TRUE(a["ok"]) << a.dump();
    }
};

TEST_P(WindowPlay, AWonGameEndsOnTheVictoryPanelAndGoesOnToANewGame) {
    engine::Random gen(9);
    const solver::DealtPiles d = solver::DealRandom(0, gen);
    const auto solved = solver::Solve(d.ToPosition(), {.maxSeconds = 30});
    ASSERT_EQ(solved.status, solver::SolveStatus::Won);
    std::string script = "pref-set-int _Rule 0\npref-set-int _Difficulty 2\nseed 9\nstart\n";
    script += "screenshot " + Shot("start") + "\n";
    for (size_t i = 0; i < solved.line.size(); ++i) {
        const auto& m = solved.line[i];
        script += m.IsDeal() ? std::string("deal\n")
                             : "drag C" + std::to_string(m.from) + " " + std::to_string(m.index) + " C" +
                                   std::to_string(m.to) + "\n";
        if (i == solved.line.size() / 2) script += "screenshot " + Shot("midgame") + "\n";
    }
    script += "wait 2\nstate\nscreenshot " + Shot("victory") + "\nbutton vict_btnOK\nwait 1\nstate\n";
    script += "screenshot " + Shot("next-game") + "\nquit\n";
    const auto answers = Run(script);
    AllOk(answers);
    int states = 0;
    json won, next;
    for (const auto& a : answers)
        if (a["cmd"] == "state") (states++ == 0 ? won : next) = a;
    ASSERT_EQ(states, 2);
    EXPECT_TRUE(won["win"]);
    EXPECT_FALSE(won["dialog"].is_null()) << "the won game ends on the victory panel";
    EXPECT_TRUE(next["dialog"].is_null());
    EXPECT_FALSE(next["win"]);
    EXPECT_EQ(next["moves"], 0);
    int cards = 0;
    for (const auto& c : next["columns"]) cards += static_cast<int>(c.get<std::string>().size() / 3);
    EXPECT_EQ(cards, 54) << "a new game is dealt";
}

TEST_P(WindowPlay, AColumnOfThirtyCardsIsPlayedInTheWindow) {
    // A saved game with thirty cards in the first column: made headless, then
    // resumed in the window.
    const auto made = Run("pref-set-int _Rule 0\npref-set-int _Difficulty 2\nstart\nquit\n", true);
    AllOk(made);
    const auto read = Run("pref-get _currentDeal_0\nquit\n", true);
    const json record = json::parse(Last(read, "pref-get")["value"].get<std::string>());
    std::vector<std::string> cards;
    for (const char* field : {"CurrentColomns", "CurrentFoundations"})
        for (const auto& pile : record[field]) {
            const std::string s = pile;
            for (size_t i = 0; i + 3 <= s.size(); i += 3) cards.push_back(s.substr(i, 2));
        }
    ASSERT_EQ(cards.size(), 104u);
    json changed = record;
    std::vector<std::string> columns(10);
    size_t next = 0;
    for (int i = 0; i < 30; ++i) columns[0] += cards[next++] + (i < 6 ? "0" : "1");
    for (int c = 1; c < 10; ++c)
        for (int i = 0; i < 8 + (c <= 2 ? 1 : 0); ++i) {
            const bool top = i == 7 + (c <= 2 ? 1 : 0);
            columns[c] += cards[next++] + (top ? "1" : "0");
        }
    ASSERT_EQ(next, 104u);
    changed["CurrentColomns"] = columns;
    changed["CurrentFoundations"] = json::array({"", "", "", "", ""});
    std::string script =
        "pref-set-str _currentDeal_0 " + changed.dump() + "\npref-set-str _currentTurns_0 \n";
    script += "pref-set-int _Rule 0\nstart\nstate\nscreenshot " + Shot("thirty-cards") + "\n";
    script += "drag C0 -1 C1\ntap C0 -1\nmenu\nscreenshot " + Shot("menu") + "\nkey Escape\n";
    script += "button btnProfile\nscreenshot " + Shot("profile") + "\nkey Escape\nstate\nquit\n";
    const auto answers = Run(script);
    for (const auto& a : answers)
        if (a["cmd"] != "drag" && a["cmd"] != "tap") EXPECT_TRUE(a["ok"]) << a.dump();
    json resumed;  // the first state, before the drag and the tap
    for (const auto& a : answers)
        if (a["cmd"] == "state" && resumed.is_null()) resumed = a;
    ASSERT_FALSE(resumed.is_null());
    EXPECT_EQ(resumed["columns"][0].get<std::string>().size() / 3, 30u) << "the long column was resumed";
    // The top card of the long column can be reached: it is on the screen and
    // clear of the buttons (a covered card would be refused).
    for (const auto& a : answers)
        if (a["cmd"] == "drag" || a["cmd"] == "tap") EXPECT_TRUE(a["ok"]) << a.dump();
}

TEST_P(WindowPlay, EveryDeckAndTwoLanguagesAreShown) {
    std::string script = "pref-set-int _Rule 2\nstart\ndeal\n";
    for (int deck = 0; deck < 6; ++deck)
        script += "pref-set-int _Deck " + std::to_string(deck) + "\nscene MainMenu\nscene Board\nwait 0.5\n" +
                  "screenshot " + Shot("deck-" + std::to_string(deck)) + "\n";
    script += "quit\n";
    AllOk(Run(script));

    // The same table in German, with its menu and a question open.
    const auto german =
        Run("pref-set-int _Language 2\npref-set-int _Rule 2\nstart\nmenu\nscreenshot " + Shot("german-menu") +
            "\nkey Escape\nkey N\nstate\nscreenshot " + Shot("german-question") + "\nquit\n");
    AllOk(german);
    const json state = Last(german, "state");
    ASSERT_FALSE(state["dialog"].is_null());
    EXPECT_EQ(state["dialog"]["header"], "Neues Spiel");
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowPlay, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "Landscape" : "Portrait"; });

}  // namespace
