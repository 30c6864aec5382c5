#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/Log.h"
#include "engine/Widgets.h"
#include "services/ErrorsHandlerManager.h"
#include "support/BoardFixture.h"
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

// ------------------------------------------------------------------ what a player sees

namespace {

using testsupport::BoardTest;

// The views of a tree in the order they are drawn (later ones on top).
void DrawOrder(engine::View* v, std::vector<engine::View*>& out) {
    if (!v->activeSelf()) return;
    out.push_back(v);
    for (auto& c : v->children()) DrawOrder(c.get(), out);
}

std::vector<engine::ButtonView*> ActiveButtons(engine::View* root) {
    std::vector<engine::View*> all;
    DrawOrder(root, all);
    std::vector<engine::ButtonView*> out;
    for (engine::View* v : all)
        if (auto* b = dynamic_cast<engine::ButtonView*>(v)) out.push_back(b);
    return out;
}

bool Within(const engine::View* v, const engine::View* ancestor) {
    for (; v; v = v->parent())
        if (v == ancestor) return true;
    return false;
}

// Every card of a pack, each code once per pack: "AS", "KS", ..., "2H".
std::vector<std::string> PackCodes() {
    std::vector<std::string> out;
    for (int pack = 0; pack < 2; ++pack)
        for (char suit : std::string("SCDH"))
            for (char rank : std::string("AKQJT98765432")) out.push_back(std::string{rank, suit});
    return out;
}

// Takes n codes off the list as a pile string, the first `down` of them face down.
std::string Take(std::vector<std::string>& codes, int n, int down = 0) {
    std::string s;
    for (int i = 0; i < n && !codes.empty(); ++i) {
        s += codes.back() + (i < down ? "0" : "1");
        codes.pop_back();
    }
    return s;
}

}  // namespace

TEST_F(BoardTest, TakingBackADealtRowLeavesTheButtonsInFrontOfTheCards) {
    auto codes = PackCodes();
    const std::string tall = Take(codes, 14);
    Lay({tall, Take(codes, 2), Take(codes, 2), Take(codes, 2), Take(codes, 2), Take(codes, 2), Take(codes, 2),
         Take(codes, 2), Take(codes, 2), Take(codes, 2)},
        {Take(codes, 10, 10)});
    ASSERT_TRUE(Cmd("deal")["ok"]);
    Wait(0.5);
    ASSERT_TRUE(Cmd("undo")["ok"]);
    Wait(1);
    ASSERT_EQ(Col(0), tall);

    engine::View* root = run->runtime->SceneRoot();
    std::vector<engine::View*> order;
    DrawOrder(root, order);
    auto rank = [&](const engine::View* v) {
        return std::find(order.begin(), order.end(), v) - order.begin();
    };
    const auto buttons = ActiveButtons(root);
    ASSERT_GE(buttons.size(), 5u);  // hint and undo at both sides, and deal
    for (engine::ButtonView* b : buttons) {
        for (const Spider::Card* c : board->pack)
            if (c->view()->ActiveInHierarchy()) {
                EXPECT_GT(rank(b), rank(c->view())) << b->name << " is drawn under " << c->view()->name;
                break;  // one card is enough to tell the order of the table and the buttons
            }
        // Whatever lies where, every point of a button is the button's.
        const engine::Rect r = b->WorldRect();
        for (float x = r.min.x + 1; x < r.max.x; x += 6)
            for (float y = r.min.y + 1; y < r.max.y; y += 6)
                ASSERT_TRUE(Within(engine::InputSystem::Raycast(root, {x, y}), b))
                    << b->name << " is covered at " << x << "," << y;
    }
    // And the automation presses them as a player would.
    EXPECT_TRUE(Cmd("hint")["ok"]);
}

TEST_F(GameTest, LongColumnsStayOnTheScreenAndClearOfEveryButtonAtEveryScreenShape) {
    struct Case {
        int orientation, leftHand;
        engine::Vec2 pixels;
    };
    const Case cases[] = {
        {1, 0, {1280, 720}}, {1, 0, {2340, 1080}}, {1, 1, {1600, 800}}, {2, 0, {1280, 768}},
        {1, 0, {1280, 800}}, {1, 1, {1024, 768}},  {0, 0, {720, 1280}}, {0, 0, {1080, 2340}},
        {0, 1, {720, 1224}}, {0, 0, {800, 1280}},  {0, 0, {768, 1024}}, {0, 0, {1080, 2160}},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.orientation) + (c.leftHand ? " left hand " : " ") +
                                 std::to_string(static_cast<int>(c.pixels.x)) + "x" +
                                 std::to_string(static_cast<int>(c.pixels.y));
        SCOPED_TRACE(name);
        for (const auto& [key, value] : {std::pair{"_Rule", 2},
                                         {"_Difficulty", 2},
                                         {"_AutoHint", 0},
                                         {"_Animatioin", 0},
                                         {"_AnimationSpeed", 2}})
            store.SetInt(key, value);
        store.SetInt("_Orientation", c.orientation);
        store.SetInt("_LeftHand", c.leftHand);
        GameRun run;
        run.backend.SetWindowSize(c.pixels);
        ASSERT_EQ(run.Cmd("start")["scene"], "Board");
        Spider::BoardSPDR* b = run.gm()->board;
        // Three columns of 24 cards (at both edges and in the middle, one of them
        // over face-down cards), two stock piles and a completed-run pile.
        auto codes = PackCodes();
        b->StopAllCoroutines();
        b->ClearVariables();
        b->CreateDeck();
        const std::vector<std::pair<Spider::Pile*, std::string>> piles = {
            {b->colomns[0], Take(codes, 24)},         {b->colomns[9], Take(codes, 24)},
            {b->colomns[5], Take(codes, 24, 5)},      {b->foundations[0], Take(codes, 10, 10)},
            {b->foundations[4], Take(codes, 10, 10)}, {b->drops[0], Take(codes, 12)},
        };
        for (const auto& [pile, text] : piles) b->LoadPileWithFlipReplaceSuits(pile, text);
        run.Cmd("wait 1");

        engine::View* root = run.runtime->SceneRoot();
        const engine::Rect screen = root->WorldRect();
        const auto buttons = ActiveButtons(root);
        ASSERT_GE(buttons.size(), 3u);
        int checked = 0;
        for (const Spider::Card* card : b->pack) {
            if (!card->pile() || card->pile() == b->stock) continue;
            const engine::Rect r = card->view()->WorldRect();
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max))
                << card->view()->name << " runs off the screen";
            for (const engine::ButtonView* button : buttons)
                EXPECT_FALSE(r.Overlaps(button->WorldRect()))
                    << card->view()->name << " covers " << button->name;
            ++checked;
        }
        EXPECT_EQ(checked, 104);
        if (HasFailure()) return;
    }
}
