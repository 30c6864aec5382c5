// The game worked by the keys alone through the automation: a shipped deal
// won with the arrows and Enter, the table's ring and its picked run, Space,
// Escape on every screen, and a focus that never rests on a control a player
// could not press.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/AppSettings.h"
#include "engine/Focus.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "spider/BoardMenu.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using testsupport::GameRun;
using testsupport::GameTest;
using json = nlohmann::json;

namespace {

// The winning line of a shipped deal ("4.4>8 d ..."), or empty.
std::vector<std::string> ShippedLine(const std::string& dealId) {
    std::ifstream in(core::AssetPath("deals/backUpDeals.lines.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string id, move;
        if (!(words >> id) || id != dealId) continue;
        std::vector<std::string> moves;
        while (words >> move) moves.push_back(move);
        return moves;
    }
    return {};
}

// The keys of a player, through the automation's `key` command only.
class Keys {
public:
    explicit Keys(GameRun& run) : run_(run) {}
    int pressed = 0;
    json Key(const std::string& name) {
        ++pressed;
        const json r = run_.Cmd("key " + name);
        EXPECT_TRUE(r["ok"]) << r.dump();
        return r;
    }
    json Focus() { return run_.Cmd("state")["focus"]; }
    // Right until the ring is on a pile whose name starts so ("C4", or "F" for the stock).
    bool To(const std::string& pile) {
        for (int i = 0; i < 12; ++i) {
            const json f = Focus();
            if (f.is_object() && f["pile"].get<std::string>().rfind(pile, 0) == 0) return true;
            Key("Right");
        }
        return false;
    }
    // Up or Down until the ring is on a card of the column.
    bool ToCard(int index) {
        for (int i = 0; i < 120; ++i) {
            const int at = Focus()["index"];
            if (at == index) return true;
            Key(at > index ? "Up" : "Down");
        }
        return false;
    }

private:
    GameRun& run_;
};

class KeyboardGame : public GameTest {
protected:
    void Settings() {
        store.SetInt("isFirstRun", 0);
        store.SetInt("isFirstRun5.10", 0);
        store.SetInt("_AutoHint", 0);
        store.SetInt("_Rule", 0);
        store.SetInt("_Difficulty", 0);  // a shipped deal, with its winning line
        store.SetInt("_Animatioin", 0);
        store.SetInt("_AnimationSpeed", 2);
    }
};

TEST_F(KeyboardGame, AShippedDealIsWonWithTheArrowsAndEnterAlone) {
    Settings();
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    json s = run.Cmd("state");
    const std::vector<std::string> line = ShippedLine(s["dealId"]);
    ASSERT_GT(line.size(), 50u) << "the table dealt no shipped deal: " << s["dealId"];
    Keys keys(run);
    keys.Key("Right");  // the first key shows the ring on the table
    ASSERT_TRUE(keys.Focus().is_object());
    int moves = 0;
    for (const std::string& m : line) {
        SCOPED_TRACE(m);
        if (m == "d") {
            ASSERT_TRUE(keys.To("F"));
            keys.Key("Enter");
            continue;
        }
        const size_t dot = m.find('.'), to = m.find('>');
        const std::string from = "C" + m.substr(0, dot), target = "C" + m.substr(to + 1);
        const int index = std::stoi(m.substr(dot + 1, to - dot - 1));
        ASSERT_TRUE(keys.To(from)) << run.Cmd("state").dump();
        ASSERT_TRUE(keys.ToCard(index));
        keys.Key("Enter");
        s = run.Cmd("state");
        ASSERT_EQ(s["picked"], (json{{"pile", from}, {"index", index}}));
        ASSERT_TRUE(keys.To(target));
        keys.Key("Enter");
        s = run.Cmd("state");
        ASSERT_EQ(s["moves"], ++moves) << "the run went onto " << target;
        ASSERT_TRUE(s["picked"].is_null());
    }
    run.Cmd("wait 2");
    s = run.Cmd("state");
    EXPECT_TRUE(s["win"]);
    ASSERT_FALSE(s["dialog"].is_null()) << "the victory panel";
    // The keys go on there: the ring is on its button, and Enter starts the next game.
    EXPECT_TRUE(s["focus"].is_string()) << s["focus"];
    keys.Key("Enter");
    run.Cmd("wait 1");
    s = run.Cmd("state");
    EXPECT_FALSE(s["win"]);
    EXPECT_TRUE(s["dialog"].is_null());
    EXPECT_EQ(s["moves"], 0);
    EXPECT_TRUE(s["focus"].is_object()) << "back on the new game's table";
}

// Whether the focused control is one a player could press: shown, not
// greyed, and reached by the pointer in the middle of its ring.
::testing::AssertionResult PressableFocus(engine::Runtime& rt) {
    engine::View* v = rt.focus().Focused();
    if (!v) return ::testing::AssertionFailure() << "no focus";
    if (!v->ActiveInHierarchy() || v->WorldAlpha() <= 0 || !v->InteractableInHierarchy())
        return ::testing::AssertionFailure() << v->name << " is hidden or greyed";
    if (auto* b = dynamic_cast<engine::ButtonView*>(v); b && !b->CanPress())
        return ::testing::AssertionFailure() << v->name << " cannot be pressed";
    const std::vector<engine::FocusStop> stops = engine::FocusSystem::Stops(rt.SceneRoot());
    engine::Rect ring = v->WorldRect();
    for (const auto& s : stops)
        if (s.view == v) ring = s.rect;
    const engine::View* hit = engine::InputSystem::Raycast(rt.SceneRoot(), ring.Center());
    for (const engine::View* x = hit; x; x = x->parent())
        if (x == v) return ::testing::AssertionSuccess();
    if (!hit && rt.focus().FocusedArea())
        return ::testing::AssertionSuccess();  // an empty place of the table
    return ::testing::AssertionFailure() << v->name << " is covered by " << (hit ? hit->name : "nothing");
}

TEST_F(KeyboardGame, EveryScreenIsWorkedByTabAndLeftByEscape) {
    Settings();
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    engine::Runtime& rt = *run.runtime;
    struct Case {
        const char* scene;
        bool help;         // a help over the screen, closed first by Enter on its button
        const char* back;  // where Escape leads
    };
    const Case cases[] = {{"Settings", false, "Board"},   {"Statistics", false, "Board"},
                          {"Gallery", false, "Settings"}, {"DailyDeal", false, "MainMenu"},
                          {"BugReport", false, "Board"},  {"CloudUserData", false, "Board"},
                          {"Adventure", true, "Board"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(run.Cmd(std::string("scene ") + c.scene)["ok"]);
        if (c.help) {
            run.Cmd("key Tab");
            ASSERT_TRUE(PressableFocus(rt));
            run.Cmd("key Enter");
            run.Cmd("wait 0.5");
        }
        std::vector<std::string> seen;
        for (int i = 0; i < 30; ++i) {
            run.Cmd("key Tab");
            ASSERT_TRUE(PressableFocus(rt)) << "after " << i + 1 << " Tabs";
            const json f = run.Cmd("state")["focus"];
            ASSERT_TRUE(f.is_string()) << f;
            seen.push_back(f);
        }
        EXPECT_GT(std::set<std::string>(seen.begin(), seen.end()).size(), 1u) << "the focus moves";
        run.Cmd("key Escape");
        run.Cmd("wait 1");
        EXPECT_EQ(run.Cmd("state")["scene"], c.back);
        run.Cmd("scene Board");
    }
}

TEST_F(KeyboardGame, TheTablesPanelsAreWorkedByTheKeysAndLeftByEscape) {
    Settings();
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    engine::Runtime& rt = *run.runtime;
    auto focus = [&] { return run.Cmd("state")["focus"]; };
    // The menu: from its button, Enter opens it and the focus goes in.
    run.Cmd("key Tab");
    run.Cmd("key Tab");
    ASSERT_EQ(focus(), "btnBoardMenu");
    run.Cmd("key Enter");
    EXPECT_EQ(focus(), "btnStartNew") << "the menu's first entry";
    for (int i = 0; i < 10; ++i) {
        run.Cmd("key Down");
        ASSERT_TRUE(PressableFocus(rt));
        ASSERT_TRUE(focus().is_string());
    }
    run.Cmd("key Escape");
    EXPECT_EQ(focus(), "btnBoardMenu") << "back on the button that opened it";
    // The profile panel.
    for (int i = 0; i < 8 && focus() != "btnProfile"; ++i) run.Cmd("key Tab");
    ASSERT_EQ(focus(), "btnProfile");
    run.Cmd("key Enter");
    for (int i = 0; i < 20; ++i) {
        run.Cmd("key Tab");
        ASSERT_TRUE(PressableFocus(rt)) << "after " << i + 1 << " Tabs in the profile";
    }
    run.Cmd("key Escape");
    EXPECT_EQ(focus(), "btnProfile");
    // The new game's question: Right to its cancel, Enter answers no.
    run.Cmd("key N");
    ASSERT_FALSE(run.Cmd("state")["dialog"].is_null());
    ASSERT_TRUE(PressableFocus(rt));
    run.Cmd("key Right");
    EXPECT_EQ(focus(), "btnCancel");
    run.Cmd("key Enter");
    run.Cmd("wait 0.5");
    EXPECT_TRUE(run.Cmd("state")["dialog"].is_null());
    EXPECT_EQ(focus(), "btnProfile") << "the focus comes back from the question";
    // The table's help: Escape closes it.
    run.Cmd("key Tab");
    run.Cmd("key Tab");
    run.Cmd("key Enter");  // the menu
    for (int i = 0; i < 8 && focus() != "btnShowHelp"; ++i) run.Cmd("key Down");
    ASSERT_EQ(focus(), "btnShowHelp");
    run.Cmd("key Enter");
    ASSERT_TRUE(run.gm()->board->OverlayOpen());
    run.Cmd("key Escape");
    EXPECT_FALSE(run.gm()->board->OverlayOpen());
    EXPECT_EQ(run.Cmd("state")["scene"], "Board");
}

// ------------------------------------------------------------------ the table's ring

class TableKeys : public BoardTest {
protected:
    json Key(const std::string& name) { return Cmd("key " + name); }
    json Focus() { return State()["focus"]; }
    static json At(const std::string& pile, int index) { return json{{"pile", pile}, {"index", index}}; }
    // Rows of the stock, face down.
    static constexpr const char* kRowC = "2C03C04C05C06C07C08C09C0TC0JC0";
    static constexpr const char* kRowD = "3D04D05D06D07D08D09D0TD0JD0QD0";
};

TEST_F(TableKeys, TheRingGoesOverTheColumnsAndTheStockAndAlongTheCardsThatCanBePicked) {
    // Column 0: a face-down card, a 9 of hearts, then the run 8 7 of spades.
    Lay({"2D09H18S17S1", "KD1", "", "", "", "", "", "", "", "5C1"}, {"", "", "", "", kRowC});
    Wait(0.5);
    EXPECT_TRUE(Focus().is_null());
    Key("Right");
    EXPECT_EQ(Focus(), At("C0", 2)) << "landing takes the whole movable run";
    Key("Up");
    EXPECT_EQ(Focus(), At("C0", 2)) << "the 9 of hearts cannot be picked with them";
    Key("Down");
    EXPECT_EQ(Focus(), At("C0", 3));
    Key("Down");
    EXPECT_EQ(Focus(), At("C0", 3)) << "the top card is the last";
    Key("Right");
    EXPECT_EQ(Focus(), At("C1", 0));
    Key("Right");
    EXPECT_EQ(Focus(), At("C2", -1)) << "an empty column";
    Key("Left");
    Key("Left");
    Key("Left");
    EXPECT_EQ(Focus(), At("F4", 9)) << "round to the stock, at the right of the table";
    Key("Right");
    EXPECT_EQ(Focus(), At("C0", 2));
    // Enter on the stock deals a row.
    Key("Left");
    Key("Enter");
    EXPECT_EQ(Col(1), "KD1TC1");
    EXPECT_EQ(Stk(4), "");
    EXPECT_EQ(Focus(), At("C0", 4)) << "the stock dealt out, the ring goes to the first column";
    Key("Left");
    EXPECT_EQ(Focus(), At("C9", 1)) << "the stock has gone from the ring";
}

TEST_F(TableKeys, EnterPicksARunAndPutsItDownAndEscapeLetsItGo) {
    Lay({"9H18S17S1", "9S1", "KD1", "", "", "", "", "", "", ""});
    Wait(0.5);
    Key("Right");
    Key("Down");  // the 7 alone
    Key("Enter");
    EXPECT_EQ(State()["picked"], At("C0", 2));
    EXPECT_EQ(State()["tinted"], json::array({"C0:2"}));
    Key("Escape");
    EXPECT_TRUE(State()["picked"].is_null()) << "let go";
    EXPECT_TRUE(State()["tinted"].empty());
    EXPECT_EQ(State()["scene"], "Board");
    Key("Up");
    Key("Enter");  // the 8 and 7
    Key("Right");
    EXPECT_EQ(Focus(), At("C1", 0)) << "while a run is held the ring shows where it would go";
    Key("Enter");
    EXPECT_EQ(Col(1), "9S18S17S1");
    EXPECT_EQ(Moves(), 1);
    EXPECT_EQ(Focus(), At("C1", 0)) << "the column's whole run now";
    // Put down on its own column, a run goes where a tap would send it.
    Key("Enter");
    Key("Enter");
    EXPECT_EQ(Col(1), "");
    EXPECT_EQ(Moves(), 2);
    // A run that fits nowhere on the chosen column shakes and is let go.
    Key("Left");
    Key("Enter");
    Key("Right");
    Key("Right");
    EXPECT_EQ(Focus(), At("C2", 0));
    Key("Enter");
    EXPECT_EQ(Moves(), 2);
    EXPECT_TRUE(State()["picked"].is_null());
}

TEST_F(TableKeys, SpaceDealsUnlessTheRingIsOnTheTable) {
    Lay({"9H1", "8S1", "", "", "", "", "", "", "", ""}, {"", "", "", kRowC, kRowD});
    Wait(0.5);
    ASSERT_TRUE(board->dealEnabled());
    Key("Space");
    EXPECT_EQ(Stk(3), "") << "no focus: Space deals";
    Key("Right");
    Key("Space");
    EXPECT_EQ(State()["picked"], At("C0", 1)) << "on the table Space picks up, as Enter does";
    EXPECT_EQ(Stk(4), kRowD);
    Key("Escape");
    Key("Tab");  // to a button
    ASSERT_TRUE(Focus().is_string());
    Key("Space");
    EXPECT_EQ(Stk(4), "") << "with a button focused Space still deals";
    EXPECT_TRUE(State()["dialog"].is_null()) << "and presses nothing";
    EXPECT_FALSE(board->Views().boardMenu->IsOpen());
}

TEST_F(TableKeys, TabGoesOverTheTableAndTheButtonsInTheirOrderAndSkipsTheGreyedOnes) {
    Wait(0.5);
    ASSERT_FALSE(board->undoEnabled());
    auto name = [&] {
        const json f = Focus();
        return f.is_string()   ? f.get<std::string>()
               : f.is_object() ? std::string("table")
                               : std::string("none");
    };
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        Key("Tab");
        seen.push_back(name());
    }
    // No undo to take: it is left out; of the two side bars only the right one.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"table", "btnBoardMenu", "btnSideBarRightHelp",
                                        "btnSideBarRightSolverHint", "btnFoundDeal", "btnProfile", "table"}));
    Key("D");  // a row dealt can be taken back
    ASSERT_TRUE(board->undoEnabled());
    for (int i = 0; i < 4; ++i) Key("Tab");
    ASSERT_EQ(name(), "btnSideBarRightUndo");
    Key("Enter");
    Wait(1);
    EXPECT_FALSE(board->undoEnabled()) << "the row went back";
    EXPECT_EQ(name(), "btnFoundDeal") << "the greyed undo handed the focus on";
}

}  // namespace
