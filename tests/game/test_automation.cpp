#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/Log.h"
#include "engine/Widgets.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "progress/StatisticsPanel.h"
#include "services/ErrorsHandlerManager.h"
#include "support/BoardFixture.h"
#include "support/GameFixture.h"
#include "ui/MainMenuHowToPlay.h"

using testsupport::BoardTest;
using testsupport::GameRun;
using testsupport::GameTest;

namespace {

template <typename T>
T* FindComponentIn(engine::View* v) {
    if (!v) return nullptr;
    if (auto* c = v->GetComponent<T>()) return c;
    for (auto& child : v->children())
        if (auto* c = FindComponentIn<T>(child.get())) return c;
    return nullptr;
}

}  // namespace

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
    for (const auto& [key, value] : {std::pair{"_Orientation", 1},
                                     {"_AutoHint", 0},
                                     {"_Rule", 2},
                                     {"_Difficulty", 2},
                                     {"_Sound", 1},
                                     {"isFirstRun", 0},
                                     {"isFirstRun5.10", 0}})
        prefs.SetInt(key, value);
    GameRun run;
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
    const auto* errors = run.gm()->errors;
    const int before = errors->reported;
    engine::Log::ClearRecent();

    // A column key read in the board's frame restarts the idle count, which
    // reads the store: the failed frame is one report.
    prefs.broken = {"_AutoHint"};
    EXPECT_TRUE(run.Cmd("key 1")["ok"]);
    EXPECT_EQ(errors->reported - before, 1);
    EXPECT_EQ(LinesWith("[BoardSPDR.Update] the store cannot be read"), 1);
    // The first error opened the error dialog; its answer starts the table over.
    prefs.broken.clear();
    EXPECT_FALSE(run.Cmd("state")["dialog"].is_null());
    EXPECT_TRUE(run.Cmd("button btnOK")["ok"]);
    EXPECT_TRUE(run.Cmd("state")["dialog"].is_null());

    // A listener of the hint button fails: one report, and the press is answered.
    bool failing = true;
    Spider::BoardSPDR* b = run.gm()->board;
    for (auto* button : {b->Views().btnHelp, b->Views().btnSideBarLeftHelp, b->Views().btnSideBarRightHelp})
        button->onClick.Add([&failing] {
            if (failing) throw core::StoreError("the store cannot be read");
        });
    const auto hint = run.Cmd("hint");
    EXPECT_TRUE(hint["ok"]) << hint.dump();
    EXPECT_EQ(errors->reported - before, 2);
    EXPECT_EQ(LinesWith("[" + hint["button"].get<std::string>() + ".onClick] the store cannot be read"), 1);

    // With the store back and the error dialog answered the game simply goes on.
    failing = false;
    EXPECT_TRUE(run.Cmd("button btnOK")["ok"]);
    EXPECT_TRUE(run.Cmd("frames 3")["ok"]);
    EXPECT_TRUE(run.Cmd("hint")["ok"]);
    EXPECT_EQ(run.Cmd("state")["scene"], "Board");
    EXPECT_EQ(errors->reported - before, 2);
}

// ------------------------------------------------------------------ what a player sees

namespace {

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

namespace {

// Screens of every shape the table meets: the orientation setting, the
// left-hand setting and the window in pixels.
struct ScreenShape {
    int orientation, leftHand;
    engine::Vec2 pixels;
    std::string Name() const {
        return std::to_string(orientation) + (leftHand ? " left hand " : " ") +
               std::to_string(static_cast<int>(pixels.x)) + "x" + std::to_string(static_cast<int>(pixels.y));
    }
};
const ScreenShape kScreenShapes[] = {
    {1, 0, {1280, 720}},  {1, 0, {2340, 1080}}, {1, 1, {1600, 800}},  {2, 0, {1280, 768}},
    {1, 0, {1280, 800}},  {1, 1, {1024, 768}},  {1, 0, {1000, 1000}}, {0, 0, {720, 1280}},
    {0, 0, {1080, 2340}}, {0, 1, {720, 1224}},  {0, 0, {800, 1280}},  {0, 0, {768, 1024}},
    {0, 0, {1080, 2160}}, {0, 0, {1000, 1100}},
};

// Starts the board on that screen with a four-suit random deal, the counters
// shown and no help over the table.
void StartOn(const ScreenShape& shape, core::MemoryPreferenceStore& store, GameRun& run) {
    for (const auto& [key, value] : {std::pair{"_Rule", 2},
                                     {"_Difficulty", 2},
                                     {"_AutoHint", 0},
                                     {"_Animatioin", 0},
                                     {"_AnimationSpeed", 2},
                                     {"_ShowIndicators", 1},
                                     {"_IsTimerEnablied", 1},
                                     {"_IsPointsEnablied", 1},
                                     {"_IsMovesEnabled", 1}})
        store.SetInt(key, value);
    store.SetInt("_Orientation", shape.orientation);
    store.SetInt("_LeftHand", shape.leftHand);
    store.SetInt("isFirstRun", 0);
    store.SetInt("isFirstRun5.10", 0);
    run.backend.SetWindowSize(shape.pixels);
    ASSERT_EQ(run.Cmd("start")["scene"], "Board");
}

// Lays the whole pack out on the given piles, in place of the deal.
void LayPack(Spider::BoardSPDR* b, const std::vector<std::pair<Spider::Pile*, std::string>>& piles) {
    b->StopAllCoroutines();
    b->ClearVariables();
    b->CreateDeck();
    for (const auto& [pile, text] : piles) b->LoadPileWithFlipReplaceSuits(pile, text);
}

}  // namespace

TEST_F(GameTest, LongColumnsStayOnTheScreenAndClearOfEveryButtonAtEveryScreenShape) {
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.Name());
        GameRun run;
        StartOn(shape, store, run);
        Spider::BoardSPDR* b = run.gm()->board;
        // Columns of 30 and more at both edges and in the middle, two of them
        // over face-down cards, and a stock pile.
        auto codes = PackCodes();
        LayPack(b, {{b->colomns[0], Take(codes, 30)},
                    {b->colomns[9], Take(codes, 31, 5)},
                    {b->colomns[5], Take(codes, 33, 2)},
                    {b->foundations[0], Take(codes, 10, 10)}});
        ASSERT_TRUE(codes.empty());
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
        // The columns use the room they have: the longest opens out fully or
        // reaches down to within a card of the floor.
        if (b->colomns[5]->step >= Spider::Pile::kDefaultStep) continue;
        const engine::Rect bottom = b->colomns[5]->TopCard()->view()->WorldRect();
        float floor = screen.min.y;
        for (const engine::ButtonView* button : buttons) {
            const engine::Rect r = button->WorldRect();
            if (r.max.x > bottom.min.x && r.min.x < bottom.max.x && r.max.y < bottom.max.y)
                floor = std::max(floor, r.max.y);
        }
        EXPECT_LT(bottom.min.y - floor, bottom.Height())
            << "the columns leave the lower part of the table unused";
        if (HasFailure()) return;
    }
}

TEST_F(GameTest, AWindowResizedWithinItsShapeSpacesTheColumnsAgain) {
    struct Case {
        ScreenShape from;
        engine::Vec2 to;
    };
    const Case cases[] = {{{1, 0, {1280, 1000}}, {1280, 720}},
                          {{1, 0, {1280, 720}}, {1280, 1000}},
                          {{0, 0, {720, 1560}}, {720, 1280}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.Name());
        GameRun run;
        StartOn(c.from, store, run);
        Spider::BoardSPDR* b = run.gm()->board;
        auto codes = PackCodes();
        LayPack(b, {{b->colomns[3], Take(codes, 34, 4)}, {b->colomns[4], Take(codes, 70)}});
        run.Cmd("wait 1");
        const float before = b->colomns[3]->step;
        run.backend.SetWindowSize(c.to);
        run.Cmd("wait 1");
        ASSERT_EQ(run.gm()->board, b) << "the table was built again";
        const float after = b->colomns[3]->step;
        EXPECT_EQ(after < before, c.to.y < c.from.pixels.y) << before << " -> " << after;
        const engine::Rect screen = run.runtime->SceneRoot()->WorldRect();
        for (const Spider::Pile* column : {b->colomns[3], b->colomns[4]}) {
            const engine::Rect r = column->TopCard()->view()->WorldRect();
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << column->TopCard()->view()->name;
            EXPECT_GT(r.min.y - screen.min.y, 0.0f);
        }
    }
}

TEST_F(GameTest, TheCountersStandApartFromEachOtherAndFromEveryCardAndTheDealButtonBesideTheStock) {
    for (const ScreenShape& shape : kScreenShapes) {
        SCOPED_TRACE(shape.Name());
        GameRun run;
        StartOn(shape, store, run);
        Spider::BoardSPDR* b = run.gm()->board;
        // Every stock pile full, completed runs at both ends of their row, and
        // cards in every column.
        auto codes = PackCodes();
        std::vector<std::pair<Spider::Pile*, std::string>> piles;
        for (Spider::Pile* f : b->foundations) piles.push_back({f, Take(codes, 10, 10)});
        piles.push_back({b->drops[0], Take(codes, 13)});
        piles.push_back({b->drops[7], Take(codes, 13)});
        for (int c = 0; c < 10; ++c) piles.push_back({b->colomns[c], Take(codes, c < 8 ? 3 : 2, 1)});
        LayPack(b, piles);
        ASSERT_TRUE(codes.empty());
        run.Cmd("wait 1");

        const auto& counters = b->Views().indicators->activeIndicators;
        ASSERT_EQ(counters.size(), 3u);
        ASSERT_TRUE(b->Views().indicators->view()->ActiveInHierarchy());
        const engine::Rect screen = run.runtime->SceneRoot()->WorldRect();
        for (size_t i = 0; i < counters.size(); ++i) {
            const engine::Rect r = counters[i]->view()->WorldRect();
            EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max))
                << counters[i]->view()->name << " is off the screen";
            for (size_t j = i + 1; j < counters.size(); ++j)
                EXPECT_FALSE(r.Overlaps(counters[j]->view()->WorldRect()))
                    << counters[i]->view()->name << " overlaps " << counters[j]->view()->name;
            for (const Spider::Card* card : b->pack) {
                if (!card->view()->ActiveInHierarchy()) continue;
                EXPECT_FALSE(r.Overlaps(card->view()->WorldRect()))
                    << counters[i]->view()->name << " overlaps " << card->view()->name;
            }
        }
        // In landscape the deal button stands right under the stock, across
        // the same strip.
        if (!run.gm()->isPortrait) {
            const engine::Rect deal = b->Views().btnFoundDeal->WorldRect();
            const engine::Rect stock = b->foundations[4]->TopCard()->view()->WorldRect();
            EXPECT_LT(deal.max.y, stock.min.y) << "the deal button covers the stock";
            EXPECT_LT(stock.min.y - deal.max.y, 40.0f) << "the deal button is far from the stock";
            EXPECT_GT(std::min(deal.max.x, stock.max.x) - std::max(deal.min.x, stock.min.x),
                      0.5f * deal.Width());
        }
        if (HasFailure()) return;
    }
}

// ------------------------------------------------------------------ the automation's pointer

namespace {

// A view laid over the table that takes the pointer, as a panel would.
engine::View* Blocker(engine::View* root, const engine::Rect& over) {
    auto* v = root->AddChild<engine::ImageView>("Blocker");
    v->rect.anchorMin = v->rect.anchorMax = {0, 0};
    v->rect.pivot = {0, 0};
    v->rect.anchoredPosition = over.min - root->WorldRect().min;
    v->rect.sizeDelta = over.Size();
    return v;
}

}  // namespace

TEST_F(BoardTest, TheAutomationActsOnWhatItNamesOrRefuses) {
    Lay({"5S08S07H1", "6H1"}, {"KD0QD0JD0TD09D08D07D06D05D04D0"}, {Run('C')});
    const std::string stock = Stk(0), first = Col(0);
    // Cards that no point of can be seen: the bottom of a stock pile, of a completed run.
    for (const char* line : {"tap F0 0", "tap D0 0", "drag D0 3 C1"}) {
        const auto r = Cmd(line);
        EXPECT_FALSE(r["ok"]) << line << " -> " << r.dump();
        EXPECT_NE(r.value("error", "").find("covered"), std::string::npos) << line << " -> " << r.dump();
    }
    EXPECT_EQ(Stk(0), stock);  // nothing was dealt
    EXPECT_EQ(Col(0), first);
    // A face-down card shows its strip: the tap reaches it, and it does nothing.
    EXPECT_TRUE(Cmd("tap C0 0")["ok"]);
    EXPECT_EQ(Col(0), first);
    // Dropped back onto its own pile: answered, and not a move.
    const auto back = Cmd("drag C0 -1 C0");
    EXPECT_TRUE(back["ok"]) << back.dump();
    EXPECT_FALSE(back["moved"]);
    EXPECT_EQ(Col(0), first);
    EXPECT_EQ(Moves(), 0);
    // The top card goes onto the 8: moved.
    const auto onto = Cmd("drag C1 0 C0");
    EXPECT_TRUE(onto["moved"]) << onto.dump();

    // A hint button whose middle is covered is still pressed where it shows;
    // one covered all over is refused.
    engine::View* root = run->runtime->SceneRoot();
    std::vector<engine::View*> blockers;
    for (auto* b : {board->Views().btnSideBarLeftHelp, board->Views().btnSideBarRightHelp}) {
        const engine::Rect r = b->WorldRect();
        blockers.push_back(Blocker(root, {{r.Center().x - 10, r.min.y}, {r.Center().x + 10, r.max.y}}));
    }
    const auto hint = Cmd("hint");
    EXPECT_TRUE(hint["ok"]) << hint.dump();
    for (engine::View* v : blockers) {
        v->rect.sizeDelta = {3000, 3000};
        v->rect.anchoredPosition = {0, 0};
    }
    const auto covered = Cmd("hint");
    EXPECT_FALSE(covered["ok"]) << covered.dump();
    EXPECT_NE(covered.value("error", "").find("covered"), std::string::npos) << covered.dump();
}

namespace {

// Notes where the dragged card is on every frame of a drag.
struct DragProbe : engine::Behaviour {
    Spider::BoardSPDR* board = nullptr;
    std::vector<engine::Vec2> seen;
    void Update() override {
        if (board->DraggedCard()) seen.push_back(board->DraggedCard()->view()->WorldPosition());
    }
};

}  // namespace

TEST_F(BoardTest, ADraggedCardTrailsThePointerAndAQuickFlickLandsWhereItWasLetGo) {
    Lay({"KS1", "", "9D1", "", "QH1"});
    Wait(0.5);  // the cards come to rest
    auto centre = [&](int column) { return At(column, -1)->view()->WorldRect().Center(); };
    auto inject = [&](engine::InputEvent::Kind kind, engine::Vec2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        run->runtime->Inject(e);
    };
    using Kind = engine::InputEvent::Kind;

    // Held and moved: the card follows a little behind and then catches up.
    engine::View* queen = At(4, -1)->view();
    const engine::Vec2 start = queen->WorldPosition(), press = centre(4);
    inject(Kind::PointerDown, press);
    run->runtime->Frame();
    inject(Kind::PointerMove, press + engine::Vec2{0, -200});
    run->runtime->Frame();
    const float behind = queen->WorldPosition().y;
    EXPECT_LT(behind, start.y);
    EXPECT_GT(behind, start.y - 200) << "a dragged card trails the pointer";
    run->runtime->RunFrames(30);
    EXPECT_NEAR(queen->WorldPosition().y, start.y - 200, 1);
    inject(Kind::PointerUp, press + engine::Vec2{0, -200});
    Wait(1);
    EXPECT_EQ(Col(4), "QH1");  // let go over no column: back home

    // A flick: pressed, thrown across and let go in one frame, before the card
    // has moved at all. It lands where the pointer let go, if the card fits there.
    struct Case {
        int over;
        const char* c0;
        const char* c2;
        const char* c4;
    };
    const Case cases[] = {
        {2, "KS1", "9D1", "QH1"},  // the queen does not fit on the 9: home
        {0, "KS1QH1", "9D1", ""},  // onto the king
    };
    for (const Case& c : cases) {
        const engine::Vec2 from = centre(4), to = centre(c.over);
        inject(Kind::PointerDown, from);
        inject(Kind::PointerMove, from + (to - from) * 0.5f);
        inject(Kind::PointerMove, to);
        inject(Kind::PointerUp, to);
        run->runtime->Frame();
        Wait(1);
        EXPECT_EQ(Col(0), c.c0) << "over C" << c.over;
        EXPECT_EQ(Col(2), c.c2) << "over C" << c.over;
        EXPECT_EQ(Col(4), c.c4) << "over C" << c.over;
    }
}

TEST_F(BoardTest, TheAutomationDragsLikeAHandOverSeveralFrames) {
    Lay({"KS1", "", "", "", "", "", "", "", "", "QH1"});
    Wait(0.5);
    auto* probe = run->runtime->SceneRoot()->AddChild<engine::View>("Probe")->AddComponent<DragProbe>();
    probe->board = board;
    const engine::Vec2 from = At(9, -1)->view()->WorldPosition();
    const auto r = Cmd("drag C9 0 C0");
    EXPECT_TRUE(r["moved"]) << r.dump();
    EXPECT_EQ(Col(0), "KS1QH1");
    // The card was seen on its way on many frames, each time farther along.
    ASSERT_GE(probe->seen.size(), 5u);
    float x = from.x + 1;
    for (const engine::Vec2 p : probe->seen) {
        EXPECT_LE(p.x, x);
        x = p.x;
    }
    EXPECT_LT(probe->seen.front().x, from.x);
}

// ------------------------------------------------------------------ hint tints

TEST_F(BoardTest, AHintsTintEndsWithItsCardsWhenTheTableIsDealtAnew) {
    struct Case {
        const char* name;
        void (Spider::BoardSPDR::*deal)();
    };
    const Case cases[] = {
        {"new game", &Spider::BoardSPDR::NewGameConfirm},
        {"restart", &Spider::BoardSPDR::RestartConfirm},
        {"redeal", &Spider::BoardSPDR::Redeal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay({"8H17S16S1", "KD1", "8S1", ""}, {"9C0"});
        Wait(0.5);
        ASSERT_TRUE(Cmd("hint")["ok"]);
        ASSERT_EQ(State()["tinted"], nlohmann::json::array({"C0:1", "C0:2"}));
        Wait(1);
        (board->*c.deal)();  // the tinted pack goes, a second before its tint would end
        EXPECT_TRUE(State()["tinted"].empty());
        Wait(2);  // past the end of the old tint: nothing of it is left to run
        EXPECT_TRUE(State()["tinted"].empty());
        // The new pack takes hints as the old one did.
        ASSERT_TRUE(Cmd("hint")["ok"]);
        EXPECT_FALSE(State()["tinted"].empty());
        Wait(2.1);
        EXPECT_TRUE(State()["tinted"].empty());
    }
}

TEST_F(BoardTest, ANewHintCancelsTheTintsOfThePreviousOne) {
    Lay({"8H17S16S1", "KD1", "8S1", ""}, {"9C0"});
    Wait(0.5);
    Cmd("hint");
    Wait(1.5);
    Cmd("hint");  // the same cards again, for two seconds from now
    Wait(1);      // the first hint's two seconds are over, the second's are not
    EXPECT_EQ(State()["tinted"], nlohmann::json::array({"C0:1", "C0:2"}));
    Wait(1.1);
    EXPECT_TRUE(State()["tinted"].empty());
    // A move clears every tint at once.
    Cmd("hint");
    Cmd("drag C0 1 C2");
    EXPECT_EQ(Col(2), "8S17S16S1");
    EXPECT_TRUE(State()["tinted"].empty());
}

// The mouse wheel (here through the automation's `wheel`) scrolls the lists of
// the settings and the gallery and turns the pages of the statistics and of how
// to play, forwards when turned towards the player and back the other way.
TEST_F(BoardTest, TheWheelScrollsTheListsAndTurnsThePages) {
    auto find = [&](const std::string& name) { return run->runtime->SceneRoot()->Find(name); };
    auto scrolled = [&](const char* view) {
        return [&, view] {
            auto* s = dynamic_cast<engine::ScrollView*>(find(view));
            return s && s->content ? s->content->rect.anchoredPosition.y : -1.0f;
        };
    };
    auto statisticsPage = [&] {
        auto* p = find("StatisticsPanel")->GetComponent<Spider::StatisticsPanel>();
        return static_cast<float>(p->curentPageNo);
    };
    auto helpPage = [&] {
        auto* p = FindComponentIn<Spider::HowToPlayPanel>(run->runtime->SceneRoot());
        if (p->GetPageCount() < 3) {  // the text on pages of a few words, so it has several
            p->chrCountHorizontal = p->chrCountVertical = 30;
            p->Show();
        }
        return static_cast<float>(p->currentPage());
    };
    struct Case {
        const char* scene;
        const char* view;  // what the pointer is over
        std::function<float()> position;
    };
    const Case cases[] = {{"Settings", "scrollRect", scrolled("scrollRect")},
                          {"Gallery", "Scroll", scrolled("Scroll")},
                          {"Statistics", "Sheet", statisticsPage},
                          {"HowToPlay", "SwipeArea", helpPage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(Cmd(std::string("scene ") + c.scene)["ok"]);
        c.position();
        // The statistics open on the page of the rule played: up to the first.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(Cmd(std::string("wheel ") + c.view + " 1")["ok"]);
        Wait(0.5);
        const float start = c.position();
        EXPECT_EQ(start, 0);
        auto r = Cmd(std::string("wheel ") + c.view + " -1");
        ASSERT_TRUE(r["ok"]) << r.dump();
        EXPECT_EQ(r["view"], c.view);
        Wait(0.5);
        const float one = c.position();
        EXPECT_GT(one, start) << "a notch towards the player goes on down the list";
        ASSERT_TRUE(Cmd(std::string("wheel ") + c.view + " -1")["ok"]);
        Wait(0.5);
        EXPECT_GT(c.position(), one);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Cmd(std::string("wheel ") + c.view + " 1")["ok"]);
        Wait(0.5);
        EXPECT_EQ(c.position(), start) << "back up to the start, and no farther";
    }
    // Over what scrolls nothing the turn is refused.
    ASSERT_TRUE(Cmd("scene Board")["ok"]);
    EXPECT_FALSE(Cmd("wheel btnFoundDeal -1")["ok"]);
    EXPECT_FALSE(Cmd("wheel 10 10")["ok"]);
}
