// The game in its real window (under a virtual display): a whole game won with
// the mouse's drags, ending on the victory panel and going on to a new game,
// a point of the adventure won on its own table, a column of thirty cards,
// every deck and two languages, in landscape and in portrait. The screenshots
// stay in the build folder for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "solver/Dealer.h"
#include "solver/Solver.h"
#include "support/LayoutChecks.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kShots = SPIDER_WINDOW_SHOTS;

// The winning line of a shipped deal, as automation commands: "drag C4 4 C8"
// for the line's "4.4>8", "deal" for its "d". Empty when the deal is not shipped.
std::vector<std::string> ShippedWinningLine(const std::string& dealId) {
    std::ifstream in(SPIDER_SHIPPED_LINES);
    std::string line;
    std::vector<std::string> commands;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string id, move;
        if (!(words >> id) || id != dealId) continue;
        while (words >> move) {
            const size_t dot = move.find('.'), to = move.find('>');
            commands.push_back(move == "d"
                                   ? "deal"
                                   : "drag C" + move.substr(0, dot) + " " +
                                         move.substr(dot + 1, to - dot - 1) + " C" + move.substr(to + 1));
        }
        break;
    }
    return commands;
}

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

// The map's point at a row and a column, from a `state` of the map.
json MapPoint(const json& map, int row, int column) {
    for (const auto& p : map["points"])
        if (p["row"] == row && p["column"] == column) return p;
    return nullptr;
}

TEST_P(WindowPlay, AnAdventurePointIsWonInTheWindowAndTheRegularGameWaits) {
    // A mission is started from the table (the profile's adventure button, past
    // the first-run help), a point is played and the game closed on it; it is
    // opened again and the point's game goes on to its win. The seeded map is
    // the same in every run; the moves before the last few are made without a
    // window, where they take no time.
    const std::string toMap =
        "pref-set-int _Rule 0\npref-set-int _Difficulty 2\nseed 33\nstart\nstate\nbutton btnProfile\n"
        "button adventure\nwait 1\n";
    const auto scouted = Run(toMap + "button btnHelpBack\nstate\nquit\n", true);
    AllOk(scouted);
    const json planned = Last(scouted, "state");
    ASSERT_EQ(planned["scene"], "Adventure");
    // A playable point whose deal comes proven from the shipped table ("0" then
    // the suits), one suit first.
    json point;
    for (const char* rule : {"00", "01", "02"})
        for (const auto& p : planned["points"])
            if (point.is_null() && p["state"] == "playable" && p["rule"] == rule) point = p;
    ASSERT_FALSE(point.is_null()) << "the seeded map has no playable point of a shipped deal: "
                                  << planned.dump();
    const int row = point["row"], column = point["column"];
    const std::string cell = "cell_" + std::to_string(row) + std::to_string(column);
    fs::remove_all(dir / "data");

    const auto started =
        Run(toMap + "button btnHelpBack\nstate\nscreenshot " + Shot("adventure-map") + "\nbutton " + cell +
            "\nstate\nscreenshot " + Shot("adventure-point") +
            "\nbutton btn_PLAY\nwait 1\nstate\nscreenshot " + Shot("adventure-board") + "\nquit\n");
    AllOk(started);
    std::vector<json> states;
    for (const auto& a : started)
        if (a["cmd"] == "state") states.push_back(a);
    ASSERT_EQ(states.size(), 4u);
    const json before = states[0], map = states[1], asked = states[2], table = states[3];
    ASSERT_EQ(map["scene"], "Adventure");
    EXPECT_EQ(map["points"], planned["points"]) << "the seeded map is the one planned";
    // The touched point becomes current and asks to be played.
    EXPECT_EQ(asked["current"], (json{{"row", row}, {"column", column}}));
    ASSERT_FALSE(asked["dialog"].is_null());
    EXPECT_EQ(asked["dialog"]["buttons"], json::array({"btn_PLAY", "btn_CANCEL"}));
    ASSERT_EQ(table["scene"], "AdventureBoard");
    EXPECT_EQ(table["rule"], point["rule"].get<std::string>().substr(1));
    const std::vector<std::string> winning = ShippedWinningLine(table["dealId"]);
    ASSERT_GT(winning.size(), 10u) << "the point's deal " << table["dealId"] << " is not a shipped deal";

    // Back on the point after a restart: the map offers to go on with it.
    const size_t last = winning.size() - 10;
    std::string played = toMap + "state\nbutton btn_CONTINUE\nwait 1\nstate\n";
    for (size_t i = 0; i < last; ++i) played += winning[i] + "\n";
    played += "quit\n";
    const auto resumed = Run(played, true);
    AllOk(resumed);
    states.clear();
    for (const auto& a : resumed)
        if (a["cmd"] == "state") states.push_back(a);
    ASSERT_EQ(states.size(), 3u);
    const json offered = states[1], reopened = states[2];
    ASSERT_FALSE(offered["dialog"].is_null()) << offered.dump();
    EXPECT_EQ(offered["dialog"]["buttons"][0], "btn_CONTINUE");
    EXPECT_EQ(reopened["columns"], table["columns"]) << "the point's own deal is laid again";

    std::string script = toMap + "button btn_CONTINUE\nwait 1\nstate\n";
    for (size_t i = last; i < winning.size(); ++i) script += winning[i] + "\n";
    script +=
        "wait 2\nstate\nscreenshot " + Shot("adventure-victory") + "\nbutton vict_btnOK\nwait 1\nstate\n";
    script +=
        "screenshot " + Shot("adventure-map-won") + "\nbutton btn_OK\nbutton btnBack\nwait 1\nstate\nquit\n";
    const auto answers = Run(script);
    AllOk(answers);
    states.clear();
    for (const auto& a : answers)
        if (a["cmd"] == "state") states.push_back(a);
    ASSERT_EQ(states.size(), 5u);
    const json &goesOn = states[1], &won = states[2], &after = states[3], &back = states[4];
    ASSERT_EQ(goesOn["scene"], "AdventureBoard");
    EXPECT_EQ(goesOn["dealId"], table["dealId"]);
    const auto drags = std::count_if(winning.begin(), winning.begin() + static_cast<long>(last),
                                     [](const std::string& c) { return c != "deal"; });
    EXPECT_EQ(goesOn["moves"], drags) << "the point's game goes on where it was left";
    EXPECT_TRUE(won["win"]);
    EXPECT_FALSE(won["dialog"].is_null()) << "the won point ends on the victory panel";
    // The victory panel leads back to the map, where the point is won.
    ASSERT_EQ(after["scene"], "Adventure");
    EXPECT_EQ(MapPoint(after, row, column)["state"], "won");
    EXPECT_FALSE(after["dialog"].is_null()) << "the map tells the point is won";
    int wonPoints = 0;
    for (const auto& p : after["points"]) wonPoints += p["state"] == "won" ? 1 : 0;
    EXPECT_EQ(wonPoints, 1);
    // Out of the adventure, the regular game is the one left for it.
    ASSERT_EQ(back["scene"], "Board");
    for (const char* field : {"rule", "dealId", "columns", "stock", "drops", "log", "moves"})
        EXPECT_EQ(back[field], before[field]) << field;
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

// A saved game one move from its end: seven runs of spades off the table, a
// king-to-two in one column and the ace beside it.
std::string OneMoveFromTheEnd(WindowPlay& t,
                              const std::function<std::vector<json>(const std::string&)>& run) {
    const auto read =
        run("pref-set-int _Rule 0\npref-set-int _Difficulty 2\nstart\npref-get _currentDeal_0\nquit\n");
    json record;
    for (const auto& a : read)
        if (a["cmd"] == "pref-get") record = json::parse(a["value"].get<std::string>());
    std::string run13;
    for (const char* r = "KQJT98765432A"; *r; ++r) run13 += std::string(1, *r) + "S1";
    record["CurrentDrops"] = json::array();
    for (int i = 0; i < 8; ++i) record["CurrentDrops"].push_back(i < 7 ? run13 : "");
    std::vector<std::string> columns(10);
    columns[0] = run13.substr(0, 36);
    columns[1] = "AS1";
    record["CurrentColomns"] = columns;
    record["CurrentFoundations"] = json::array({"", "", "", "", ""});
    // The marker of a game to resume too, which a won game clears.
    return "pref-set-str _currentDeal_0 " + record.dump() + "\npref-set-str _currentDealID_0 " +
           record["id"].get<std::string>() + "\npref-set-int isSave0 1\npref-set-str _currentTurns_0 \n" +
           "pref-set-int _Rule 0\n";
}

TEST_P(WindowPlay, EachEndOfGameShowEndsOnTheVictoryPanel) {
    const auto headless = [&](const std::string& script) { return Run(script, true); };
    const std::string save = OneMoveFromTheEnd(*this, headless);
    const char* names[] = {"", "", "cascade", "circle", "square"};
    for (int kind = 2; kind <= 4; ++kind) {
        SCOPED_TRACE(names[kind]);
        const auto answers =
            Run(save + "pref-set-int _Animatioin " + std::to_string(kind) +
                "\nstart\ndrag C1 0 C0\nwait 2\nscreenshot " + Shot(std::string("show-") + names[kind]) +
                "\nwait 3\nstate\nscreenshot " + Shot(std::string("after-") + names[kind]) + "\nquit\n");
        AllOk(answers);
        const json state = Last(answers, "state");
        EXPECT_TRUE(state["win"]);
        EXPECT_FALSE(state["dialog"].is_null()) << "the show ends on the victory panel";
    }
}

TEST_P(WindowPlay, EveryScreenCanBeReachedAndLeft) {
    std::string script = "start\n";
    for (const char* scene : {"MainMenu", "Settings", "Gallery", "Statistics", "Board"})
        script +=
            std::string("scene ") + scene + "\nscreenshot " + Shot(std::string("screen-") + scene) + "\n";
    script += "key Escape\nstate\nquit\n";
    const auto answers = Run(script);
    for (const auto& a : answers) {
        // A screen that is not part of this build is refused by name, nothing else.
        if (!a["ok"])
            EXPECT_NE(a["error"].get<std::string>().find("no scene named"), std::string::npos) << a.dump();
    }
}

TEST_P(WindowPlay, ShowMeHowPlaysInTheWindowAndTheStatisticsChartTheGames) {
    // A shipped deal of one suit shown from its start for a few seconds, paused
    // and stopped; then the statistics of a history of games, with its charts.
    std::string history = "1";
    for (int i = 0; i < 60; ++i)
        history += i % 4 == 3 ? ";L," + std::to_string(100 + 7 * i) + ",40,470"
                              : ";W," + std::to_string(300 + 11 * i) + ",150,900";
    const std::string script =
        "pref-set-int _Rule 0\npref-set-int _Difficulty 0\nseed 7\nstart\ndemo\nsolver-wait 30\nwait 3\n"
        "state\nscreenshot " +
        Shot("demo-playing") +
        "\nbutton btnDemoPause\nwait 0.5\nstate\n"
        "button btnDemoStop\nstate\npref-set-str _StatisticsHistory0 " +
        history + "\nscene Statistics\nwait 0.5\nscreenshot " + Shot("statistics-charts") + "\nquit\n";
    const auto answers = Run(script);
    AllOk(answers);
    std::vector<json> states;
    for (const auto& a : answers)
        if (a["cmd"] == "state") states.push_back(a);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["demo"], "playing");
    EXPECT_GT(states[0]["moves"].get<int>(), 0) << "the demonstration moves the cards";
    EXPECT_EQ(states[1]["demo"], "paused");
    EXPECT_EQ(states[2]["demo"], "off");
    EXPECT_EQ(states[2]["log"], states[1]["log"]) << "stopped, the table stays where it got to";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowPlay, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "Landscape" : "Portrait"; });

// A window taller than wide, at the size a portrait window opens at and at the
// portrait canvas's own, with the settings a new player has: the table spans
// the window's width and a whole game is played there with a tap, drags and
// the deal button.
class PortraitWindow : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    fs::path dir;
    std::string Size() const {
        return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display to open a window on";
        dir = fs::temp_directory_path() / ("window-portrait-" + std::to_string(::getpid()) + "-" + Size());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::create_directories(kShots);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(PortraitWindow, ANewPlayerPlaysAWholeGameOnCardsAsWideAsTheWidthAllows) {
    const auto [width, height] = GetParam();
    engine::Random gen(9);
    const solver::DealtPiles d = solver::DealRandom(0, gen);
    const auto solved = solver::Solve(d.ToPosition(), {.maxSeconds = 30});
    ASSERT_EQ(solved.status, solver::SolveStatus::Won);
    const auto shot = [&](const std::string& name) {
        return "screenshot " + (kShots / ("portrait-" + Size() + "-" + name + ".png")).string() + "\n";
    };
    // The window's place and size as a player left them; the orientation
    // setting stays as a new player has it.
    std::string script =
        kSettings + "pref-set-int _WindowX 0\npref-set-int _WindowY 0\npref-set-int _WindowWidth " +
        std::to_string(width) + "\npref-set-int _WindowHeight " + std::to_string(height) +
        "\npref-set-int _WindowFullScreen 0\npref-set-int _Rule 0\npref-set-int _Difficulty 2\n"
        "seed 9\nstart\nlayout\n" +
        shot("start");
    bool tapped = false;
    for (size_t i = 0; i < solved.line.size(); ++i) {
        const auto& m = solved.line[i];
        if (m.IsDeal()) {
            // The first row is dealt with a tap on the stock, the others with the deal button.
            script += tapped ? "deal\n" : "tap F4 -1\n";
            tapped = true;
        } else {
            script += "drag C" + std::to_string(m.from) + " " + std::to_string(m.index) + " C" +
                      std::to_string(m.to) + "\n";
        }
        if (i == solved.line.size() / 2) script += "layout\n" + shot("midgame");
    }
    script += "wait 2\nstate\n" + shot("victory") + "quit\n";
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << script;
    const auto answers =
        testsupport::RunProgram(std::string(SPIDER_EXE) + " --data " + (dir / "data").string() +
                                " --script " + file.string() + " 2>>" + (dir / "log.txt").string());
    std::vector<json> layouts;
    for (const auto& a : answers) {
        EXPECT_TRUE(a["ok"]) << a.dump();
        if (a["cmd"] == "layout") layouts.push_back(a);
    }
    ASSERT_EQ(layouts.size(), 2u);
    ASSERT_TRUE(tapped);
    const json& start = layouts[0];
    EXPECT_EQ(start["window"], json::array({width, height})) << "the window opened at another size";
    testsupport::ExpectPortraitTable(start);
    testsupport::ExpectMarkersApart(start);
    const float unit = start["window"][0].get<float>() / start["canvas"][0].get<float>();
    for (const json& l : layouts) testsupport::ExpectClearOfTheEdges(l, 5 * unit);
    const float card = testsupport::Place(start, "C0").w;
    std::cout << "[ measured ] " << Size() << ": a card is " << card << " pixels wide, " << 100 * card / width
              << " % of the window's width\n";
    json won;
    for (const auto& a : answers)
        if (a["cmd"] == "state") won = a;
    EXPECT_TRUE(won["win"]);
    EXPECT_FALSE(won["dialog"].is_null()) << "the won game ends on the victory panel";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PortraitWindow, ::testing::Values(std::pair{450, 800}, std::pair{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
