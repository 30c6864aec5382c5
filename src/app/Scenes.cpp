#include "app/Scenes.h"

#include "app/AdventureBoardScene.h"
#include "app/AdventureScene.h"
#include "app/BoardControls.h"
#include "app/BugReportScene.h"
#include "app/CloudUserDataScene.h"
#include "app/DailyDealScene.h"
#include "app/GalleryScene.h"
#include "app/LoadingScreen.h"
#include "app/MainMenuScene.h"
#include "app/SceneFrame.h"
#include "app/SettingsScene.h"
#include "app/SolverControls.h"
#include "app/StatisticsScene.h"
#include "spider/TableFocus.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "deals/DealsFileMaker.h"
#include "deals/TestManager.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "settings/ColorControl.h"
#include "settings/KeySPDR.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/MirrorsControl.h"
#include "spider/Pile.h"
#include "ui/ClickSound.h"
#include "ui/DialogControl.h"
#include "ui/EndGameAnimation.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kTableGreen{0.05f, 0.36f, 0.18f, 1};

// The scenes laid out as a Spider table.
bool IsTableScene(const std::string& name) { return name == "Board" || name == "AdventureBoard"; }

// Keeps the layout in step with the window: a window taller than wide gets the
// portrait table and a wider one the landscape table, at start and whenever it
// is resized across; the window's place, size and full-screen state are kept
// for the next run.
class WindowWatcher : public Behaviour {
public:
    explicit WindowWatcher(Runtime& rt) : rt_(rt) {}

    void Update() override {
        auto* gm = core::GameManager::instance;
        if (!gm) return;
        if (!restored_) {
            restored_ = true;
            Restore();
        }
        const Vec2 px = rt_.backend().WindowSize();
        if (px.x > 0 && px.y > 0) {
            const bool tall = px.y > px.x;
            if (gm->isPortrait != tall) {
                gm->isPortrait = tall;
                // A screen built for the other shape is built again; the game
                // itself is saved after every action, so nothing is lost.
                const std::string name = rt_.scenes().CurrentName();
                if (!rt_.scenes().IsLoading() && (IsTableScene(name) || name == "MainMenu"))
                    rt_.scenes().LoadScene(name);
            }
        }
        Respace();
        Remember();
    }

private:
    static constexpr const char* kKeys[] = {"_WindowX", "_WindowY", "_WindowWidth", "_WindowHeight",
                                            "_WindowFullScreen"};

    void Restore() {
        if (!rt_.backend().GetWindowState()) return;  // no window to put back
        try {
            if (!core::PlayerPrefs::HasKey("_WindowWidth")) return;
            WindowState s;
            s.x = core::PlayerPrefs::GetInt(kKeys[0]);
            s.y = core::PlayerPrefs::GetInt(kKeys[1]);
            s.width = core::PlayerPrefs::GetInt(kKeys[2]);
            s.height = core::PlayerPrefs::GetInt(kKeys[3]);
            s.fullScreen = core::PlayerPrefs::GetInt(kKeys[4]) != 0;
            rt_.backend().SetWindowState(s);
            saved_ = s;
        } catch (const std::exception& e) {
            Log::Warning(std::string("[WindowWatcher] error = ") + e.what());
        }
    }

    // Stores the window's state once it has rested for half a second, so a
    // window being dragged about is not written on every frame.
    void Remember() {
        const auto now = rt_.backend().GetWindowState();
        if (!now) return;
        if (!seen_ || !(*seen_ == *now)) {
            seen_ = now;
            restedSince_ = rt_.time().unscaledTime;
            return;
        }
        if ((saved_ && *saved_ == *now) || rt_.time().unscaledTime - restedSince_ < 0.5) return;
        try {
            core::PlayerPrefs::SetInt(kKeys[0], now->x);
            core::PlayerPrefs::SetInt(kKeys[1], now->y);
            core::PlayerPrefs::SetInt(kKeys[2], now->width);
            core::PlayerPrefs::SetInt(kKeys[3], now->height);
            core::PlayerPrefs::SetInt(kKeys[4], now->fullScreen ? 1 : 0);
            saved_ = now;
        } catch (const std::exception& e) {
            Log::Warning(std::string("[WindowWatcher] error = ") + e.what());
        }
    }

    // A window resized within its shape keeps the table, so the columns are
    // spaced again for the room they now have, once no card is on its way.
    void Respace() {
        auto* gm = core::GameManager::instance;
        const Vec2 canvas = rt_.CanvasSize();
        if (canvas == spacedFor_) return;
        if (!gm || rt_.scenes().IsLoading() || !IsTableScene(rt_.scenes().CurrentName())) return;
        Spider::BoardSPDR* board = gm->board;
        if (!board || !board->boardActions || board->InMove || board->Busy()) return;
        const bool first = spacedFor_ == Vec2{};
        spacedFor_ = canvas;
        if (first) return;  // the table was spaced for this canvas as it was laid out
        for (Spider::PileSPDR* column : board->colomns) board->boardActions->setNewStepForPile(column);
    }

    Runtime& rt_;
    Vec2 spacedFor_;
    bool restored_ = false;
    std::optional<WindowState> seen_, saved_;
    double restedSince_ = 0;
};

TextView* AddText(View* parent, const std::string& name, const std::string& text, float size) {
    auto* t = parent->AddChild<TextView>(name);
    t->text = text;
    t->fontSize = size;
    return t;
}

void BuildLoading(Scene& scene) {
    BuildSceneFrame(scene, Color{0.04f, 0.2f, 0.1f, 1}, [&](View* content) {
        auto* logo = content->AddChild<View>("Logo");
        logo->rect.sizeDelta = {600, 160};
        logo->rect.anchoredPosition = {0, 80};
        AddText(logo, "Title", "<b>Spider</b>", 96)->rect.Stretch();
        auto* bar = content->AddChild<SliderView>("LoadingBar");
        bar->rect.sizeDelta = {520, 24};
        bar->rect.anchoredPosition = {0, -120};
        bar->color = Color{0, 0, 0, 0.45f};
        bar->interactable = false;
        bar->minValue = 0;
        bar->maxValue = 100;
        auto* fill = bar->AddChild<ImageView>("Fill");
        fill->color = Color{0.95f, 0.8f, 0.3f, 1};
        fill->raycastTarget = false;
        bar->fill = fill;
        auto* screen = content->AddComponent<LoadingScreen>();
        screen->bar = bar;
        screen->logo = logo;
    });
}

constexpr Vec2 kCardLandscape{74, 104};  // shown at 1.25 on the landscape table
constexpr Vec2 kCardPortrait{64, 90};
// Column pitch: ten landscape columns (92.5 wide at 1.25) span 957, which leaves
// a strip of 141 at each side even when the left-hand margin takes 40 of 1280.
constexpr float kColumnPitchLandscape = 96;
constexpr float kColumnPitchPortrait = 70;
constexpr float kStripCentre = 66;  // centre of a landscape side strip, from its edge

bool Portrait() { return core::GameManager::instance && core::GameManager::instance->isPortrait; }

// A pile's spot on the table, anchored at a point of the table (its top edge
// or a top corner) so that it keeps its place whatever the screen's shape.
template <typename P>
P* AddPile(View* table, const std::string& name, Vec2 anchor, Vec2 at, Spider::BoardSPDR* board) {
    auto* spot = table->AddChild<ImageView>(name);
    spot->rect.anchorMin = spot->rect.anchorMax = anchor;
    spot->rect.pivot = {0.5f, 1};
    spot->rect.sizeDelta = Portrait() ? kCardPortrait : kCardLandscape;
    spot->rect.anchoredPosition = at;
    spot->color = Spider::CardControl::kMarkerNormal;
    spot->picture = "placeholder";
    spot->raycastTarget = false;  // a place marker, not something to press
    board->placeHolders.push_back(spot);
    auto* pile = spot->AddComponent<P>();
    // The table is never brought in front of the buttons: a pile only ever
    // comes forward among the other piles.
    pile->denySetParentAsLastSiblin = true;
    return pile;
}

Spider::Indicator* AddIndicator(View* group, const std::string& name, const std::string& prefsKey,
                                const std::string& labelKey, int initValue, bool isTimer) {
    auto* text = group->AddChild<TextView>(name);
    text->rect.sizeDelta = {130, 40};
    text->fontSize = 22;
    // Light on a dark table, dark on a light one.
    auto* colour = text->AddComponent<Spider::ColorControl>();
    colour->darkScheme = {1, 1, 1, 1};
    colour->lightScheme = {0.07f, 0.12f, 0.09f, 1};
    auto* ind = text->AddComponent<Spider::Indicator>();
    ind->displayFiled = text;
    ind->prefsKey = prefsKey;
    ind->locolizeKey = labelKey;
    ind->initValue = initValue;
    ind->isTimer = isTimer;
    return ind;
}

// The keyboard focus on the table: the cards first, then the buttons in the
// order Menu, Hint, Best move, Undo, Deal, Profile, Finish. Of the two side
// bars, which carry the same buttons, the one at the playing hand's side
// takes the focus.
void SetBoardFocusOrder(View* panel, View* table, Spider::BoardSPDR* board) {
    auto* focus = table->AddComponent<Spider::TableFocus>();
    focus->board = board;
    board->tableFocus = focus;
    table->focusOrder = 1;
    const bool leftHand = core::GameManager::instance && core::GameManager::instance->isLeftHand;
    if (board->sideBar)
        if (View* other = board->sideBar->FindChild(leftHand ? "SideBarRight" : "SideBarLeft"))
            other->focusable = false;
    const std::pair<const char*, int> order[] = {
        {"btnBoardMenu", 2}, {"btnHelp", 3},   {"btnSideBarLeftHelp", 3},   {"btnSideBarRightHelp", 3},
        {"btnSolverHint", 4}, {"btnSideBarLeftSolverHint", 4}, {"btnSideBarRightSolverHint", 4},
        {"btnUndo", 5},      {"btnSideBarLeftUndo", 5},  {"btnSideBarRightUndo", 5},
        {"btnFoundDeal", 6}, {"btnProfile", 7}, {"btnFinish", 8}};
    for (const auto& [name, n] : order)
        if (View* v = panel->Find(name)) v->focusOrder = n;
}

}  // namespace

void BuildBoardScene(Scene& scene, const BoardParts& parts) {
    BuildSceneFrame(scene, kTableGreen, [&](View* content) {
        auto* panel = content->AddChild<View>("BoardPanel");
        panel->rect.Stretch();
        auto* table = panel->AddChild<View>("Table");
        table->rect.Stretch();
        table->layer = true;  // cards in flight pass over the piles, never over the panels
        auto* board = parts.board ? parts.board(panel) : panel->AddComponent<Spider::BoardSPDR>();
        board->isFrameRateSensitive = true;
        board->pauseTime = 0.6f;  // the first pause, before the settings are read
        board->debugMode = false;
        board->boardActions = panel->AddComponent<Spider::BoardActions>();
        board->dialog = parts.dialog ? parts.dialog(panel) : panel->AddComponent<Spider::DialogControl>();
        board->dialogControl = board->dialog;
        board->animation = panel->AddComponent<Spider::EndGameAnimation>();

        // The table's plan. Landscape: the ten columns run down the middle from
        // the top, between two side strips: completed runs, counters and the
        // left hint and undo buttons at the left; the stock piles, the deal
        // button and the right hint and undo buttons at the right. Portrait:
        // completed runs and stock piles along the top, the counters under
        // them, the columns below and the buttons in the footer. A column's
        // whole length (the longest the spacing allows, plus one card) always
        // ends above the footer and on the screen, and no column reaches into
        // a side strip, whatever the shape of the window.
        const bool portrait = Portrait();
        const Vec2 top{0.5f, 1}, topLeft{0, 1}, topRight{1, 1};
        const float pitch = portrait ? kColumnPitchPortrait : kColumnPitchLandscape;
        const float columnsTop = portrait ? -150.0f : -20.0f;
        for (int i = 0; i < 10; ++i)
            board->colomns.push_back(AddPile<Spider::PileSPDR>(table, "C" + std::to_string(i), top,
                                                               {pitch * (i - 4.5f), columnsTop}, board));
        board->firstPile = board->colomns.front();
        // The strip piles lie 12 apart, across in portrait and down the strip in landscape.
        const float strip = portrait ? kCardPortrait.x / 2 + 10 : kStripCentre;
        auto stripPlace = [&](int i, float side) {
            return portrait ? Vec2{side * (strip + 12.0f * i), -10} : Vec2{side * strip, -20 - 12.0f * i};
        };
        for (int i = 0; i < 5; ++i) {
            auto* f =
                AddPile<Spider::Pile>(table, "F" + std::to_string(i), topRight, stripPlace(i, -1), board);
            f->isShadowed = true;
            f->denySetAsLastSibling = true;  // the stock keeps its fan in order as it is dealt
            board->foundations.push_back(f);
        }
        for (int i = 0; i < 8; ++i) {
            auto* d = AddPile<Spider::Pile>(table, "D" + std::to_string(i), topLeft, stripPlace(i, 1), board);
            d->isFaceUp = true;
            board->drops.push_back(d);
        }
        // The touch strips: a row under the columns, beneath the table so that a
        // card lying over a strip still takes the pointer itself, and one over
        // the stock's place.
        auto* strips = panel->AddChild<View>("Mirrors");
        strips->rect.Stretch();
        strips->SetAsFirstSibling();
        auto* mirrors = strips->AddComponent<Spider::MirrorsPanelControll>();
        auto addStrip = [&](const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 at, Vec2 size) {
            auto* strip = strips->AddChild<ImageView>(name);
            strip->rect.anchorMin = strip->rect.anchorMax = anchor;
            strip->rect.pivot = pivot;
            strip->rect.anchoredPosition = at;
            strip->rect.sizeDelta = size;
            strip->color = Color{1, 1, 1, 0.06f};
            auto* m = strip->AddComponent<Spider::MirrorsControl>();
            m->panelControll = mirrors;
            mirrors->mirrors.push_back(m);
            return m;
        };
        const float stripsBottom = portrait ? 100.0f : 8.0f;
        for (int i = 0; i < 10; ++i)
            addStrip("Mirror" + std::to_string(i), {0.5f, 0}, {0.5f, 0}, {pitch * (i - 4.5f), stripsBottom},
                     {pitch - 8, 64})
                ->sourcePile = board->colomns[i];
        const Vec2 stockSpot = board->foundations.front()->view()->rect.anchoredPosition;
        addStrip("MirrorStock", topRight, {0.5f, 1}, stockSpot,
                 (portrait ? kCardPortrait : kCardLandscape * 1.25f) + Vec2{60, 60})
            ->isFoundation = true;
        board->mirrors = mirrors;

        auto* holder = table->AddChild<View>("Stock");
        holder->SetActive(false);  // the deck holder is never shown
        board->stock = holder->AddComponent<Spider::Stack>();
        board->stock->denySetParentAsLastSiblin = true;

        // The indicators: points, time and moves.
        // Under the completed runs in the left strip, or in a row under the top piles.
        auto* group = panel->AddChild<View>("Indicators");
        group->rect.anchorMin = group->rect.anchorMax = portrait ? top : topLeft;
        group->rect.pivot = {0.5f, 1};
        group->rect.sizeDelta = portrait ? Vec2{690, 40} : Vec2{130, 150};
        // In landscape the counters' texts start a little in from the screen's edge.
        group->rect.anchoredPosition = portrait ? Vec2{0, -105} : Vec2{kStripCentre + 8, -250};
        auto* indicators = group->AddComponent<Spider::GameIndicators>();
        indicators->timer = AddIndicator(group, "Timer", "_time", Spider::KeySPDR::_timerCaption, 0, true);
        indicators->points =
            AddIndicator(group, "Points", "_points", Spider::KeySPDR::_pointsCountCaption, 500, false);
        indicators->moves =
            AddIndicator(group, "Moves", "_moves", Spider::KeySPDR::_movesCountCaption, 0, false);
        board->indicators = indicators;

        // Footer (portrait) and side bar (landscape) with the undo, hint and deal buttons.
        auto* footer = panel->AddChild<LayoutGroup>("Footer", LayoutGroup::Direction::Horizontal);
        footer->rect.anchorMin = footer->rect.anchorMax = {0.5f, 0};
        footer->rect.pivot = {0.5f, 0};
        footer->rect.sizeDelta = {660, 80};
        footer->rect.anchoredPosition = {0, 10};
        footer->spacing = 30;
        board->btnHelp = AddButton(footer, "btnHelp", "Hint", {200, 80});
        board->btnUndo = AddButton(footer, "btnUndo", "Undo", {200, 80});
        board->btnFoundDeal = AddButton(footer, "btnFoundDeal", "Deal", {200, 80});
        board->fotterPanel = footer;

        auto* side = panel->AddChild<View>("SideBar");
        side->rect.Stretch();
        // One column of hint and undo buttons at each lower corner.
        auto sideBar = [&](const std::string& name, float x, engine::ButtonView*& help,
                           engine::ButtonView*& undo) {
            auto* bar = side->AddChild<LayoutGroup>(name, LayoutGroup::Direction::Vertical);
            bar->rect.anchorMin = bar->rect.anchorMax = bar->rect.pivot = {x, 0};
            bar->rect.sizeDelta = {110, 180};
            bar->rect.anchoredPosition = {x == 0 ? 10.0f : -10.0f, 20};
            bar->spacing = 20;
            help = AddButton(bar, "btn" + name + "Help", "Hint", {110, 80});
            undo = AddButton(bar, "btn" + name + "Undo", "Undo", {110, 80});
        };
        sideBar("SideBarLeft", 0, board->btnSideBarLeftHelp, board->btnSideBarLeftUndo);
        sideBar("SideBarRight", 1, board->btnSideBarRightHelp, board->btnSideBarRightUndo);
        // Undo clicks; a hint chimes and a deal sounds its cards instead.
        for (auto* b : {board->btnUndo, board->btnSideBarLeftUndo, board->btnSideBarRightUndo})
            Spider::ClickSound::AddTo(b);
        board->sideBar = side;
        // The test build's button that ends the game at once: between the top
        // piles in portrait, above the left buttons in landscape.
        auto* endGame = AddButton(panel, "btnEndGame", "End", {110, 50});
        endGame->rect.anchorMin = endGame->rect.anchorMax = portrait ? top : Vec2{0, 0};
        endGame->rect.pivot = portrait ? Vec2{0.5f, 1} : Vec2{0, 0};
        endGame->rect.anchoredPosition = portrait ? Vec2{0, -10} : Vec2{10, 215};
        if (auto* gm = core::GameManager::instance; gm && gm->testManager)
            gm->testManager->Bind(board, endGame);
        else
            endGame->SetActive(false);
        if (!portrait) {
            // In landscape the deal button stands under the stock piles.
            board->btnFoundDeal->SetParent(side);
            board->btnFoundDeal->rect.anchorMin = board->btnFoundDeal->rect.anchorMax = {1, 1};
            board->btnFoundDeal->rect.pivot = {0.5f, 1};
            board->btnFoundDeal->rect.anchoredPosition = {-kStripCentre, -215};
            board->btnFoundDeal->rect.sizeDelta = {110, 60};
        }
        AddBoardControls(panel, board, kStripCentre, parts.menu);
        // The columns end above the footer and clear of every button of the
        // table wherever one lies under them.
        auto& floors = board->boardActions->columnFloors;
        floors = {footer, side->FindChild("SideBarLeft"), side->FindChild("SideBarRight"),
                  board->btnFoundDeal};
        for (const auto& child : panel->children())
            if (dynamic_cast<ButtonView*>(child.get())) floors.push_back(child.get());
        // A point of the adventure plays its own deal: no other deal by number there.
        AddSolverControls(panel, board, kStripCentre, /*dealsByNumber=*/!parts.board);
        SetBoardFocusOrder(panel, table, board);
    });
}

namespace {

void BuildBoard(Scene& scene) { BuildBoardScene(scene); }

}  // namespace

std::unique_ptr<View> MakeCardView() {
    // The card's own picture is its shadow; over it lie the border, the plain
    // stand-in shown when a picture is missing, and the picture of the face
    // or back (the card view fills them in from the chosen deck and back).
    auto v = std::make_unique<ImageView>("Card");
    v->rect.anchorMin = v->rect.anchorMax = {0.5f, 1};
    v->rect.pivot = {0.5f, 1};
    v->rect.sizeDelta = Portrait() ? kCardPortrait : kCardLandscape;
    v->color = Color{0, 0, 0, 0};
    auto* border = v->AddChild<ImageView>("Border");
    border->rect.Stretch();
    border->raycastTarget = false;
    auto* plain = v->AddChild<ImageView>("Background");
    plain->rect.Stretch();
    plain->raycastTarget = false;
    plain->SetActive(false);
    auto* label = plain->AddChild<TextView>("Label");
    label->rect.Stretch();
    label->rect.SetOffsetMin({4, 0});
    label->rect.SetOffsetMax({0, -2});
    label->hAlign = HAlign::Left;
    label->vAlign = VAlign::Top;
    label->fontSize = Portrait() ? 18 : 20;
    label->bold = true;
    label->wrap = false;
    auto* face = v->AddChild<ImageView>("Face");
    face->rect.Stretch();
    face->raycastTarget = false;
    v->AddComponent<Spider::Card>();
    v->AddComponent<Spider::CardControl>();
    return v;
}

void BuildDealsFileMaker(Scene& scene) {
    BuildSceneFrame(scene, Color{0.12f, 0.12f, 0.16f, 1}, [&](View* content) {
        auto* panel = content->AddChild<View>("DealsFileMaker");
        panel->rect.Stretch();
        auto* maker = panel->AddComponent<Spider::DealsFileMaker>();
        maker->btnLoadFromFile = AddButton(panel, "btnLoadFromFile", "Load", {200, 70});
        maker->btnLoadFromFile->rect.anchoredPosition = {-330, 280};
        maker->btnGenerate = AddButton(panel, "btnGenerate", "Generate", {200, 70});
        maker->btnGenerate->rect.anchoredPosition = {-110, 280};
        auto* field = panel->AddChild<InputFieldView>("inputDeals");
        field->rect.sizeDelta = {160, 60};
        field->rect.anchoredPosition = {110, 280};
        field->color = Color{1, 1, 1, 0.9f};
        field->digitsOnly = true;
        field->textView = field->AddChild<TextView>("Text");
        field->textView->rect.Stretch();
        field->textView->color = Color::Black();
        field->placeholder = "deals per rule";
        maker->inputDeals = field;
        auto* log = panel->AddChild<TextView>("txtOutputLog");
        log->rect.sizeDelta = {1100, 480};
        log->rect.anchoredPosition = {0, -60};
        log->fontSize = 18;
        log->hAlign = HAlign::Left;
        log->vAlign = VAlign::Top;
        maker->txtOutputLog = log;
    });
}

void RegisterScenes(Runtime& runtime) {
    runtime.persistentRoot()->AddChild<View>("WindowWatcher")->AddComponent<WindowWatcher>(runtime);
    auto& scenes = runtime.scenes();
    scenes.Register("Loading", BuildLoading);
    RegisterMainMenuScenes(scenes);
    scenes.Register("Board", BuildBoard);
    scenes.Register("AdventureBoard", BuildAdventureBoard);
    scenes.Register("Gallery", BuildGallery);
    scenes.Register("Settings", BuildSettings);
    scenes.Register("Statistics", BuildStatistics);
    scenes.Register("BugReport", BuildBugReport);
    scenes.Register("CloudUserData", BuildCloudUserData);
    scenes.Register("DailyDeal", BuildDailyDeal);
    scenes.Register("Adventure", BuildAdventure);
    // The developer's deal-file maker, reachable in a test build only.
    scenes.Register("DealsFileMaker", [](Scene& scene) {
        if (core::GameManager::instance && core::GameManager::instance->isTest)
            BuildDealsFileMaker(scene);
        else
            BuildSceneFrame(scene, Color::Black(), [](View* content) {
                auto* text = content->AddChild<TextView>("Message");
                text->rect.Stretch();
                text->text = "The deal-file maker is part of test builds only.";
            });
    });
}

}  // namespace app
