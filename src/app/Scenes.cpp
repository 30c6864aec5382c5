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
#include "app/TableLayout.h"
#include "core/FadeAnimator.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/SceneLoader.h"
#include "deals/DealsFileMaker.h"
#include "deals/TestManager.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "gallery/BackgroundControl.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "settings/ColorControl.h"
#include "settings/KeySPDR.h"
#include "sound/ClickSound.h"
#include "spider/BoardActions.h"
#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/MirrorsControl.h"
#include "spider/Pile.h"
#include "spider/TableFocus.h"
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
// is resized across (a table resized within its shape lays itself out again,
// TableLayout); the window's place, size and full-screen state are kept for
// the next run.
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
        if (TakeWindowShape()) {
            // A screen built for the other shape is built again; the game
            // itself is saved after every action, so nothing is lost.
            const std::string name = rt_.scenes().CurrentName();
            if (!rt_.scenes().IsLoading() && (IsTableScene(name) || name == "MainMenu"))
                rt_.scenes().LoadScene(name);
        }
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

    Runtime& rt_;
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
        auto* title = AddText(logo, "Title", "", 96);
        title->rect.Stretch();
        title->bold = true;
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
        screen->title = title;
    });
}

constexpr float kStripCentre = 66;  // centre of a landscape side strip, from its edge

bool Portrait() { return core::GameManager::instance && core::GameManager::instance->isPortrait; }

// An empty place's marker, which the board colours as the settings ask.
ImageView* AddMarker(View* parent, const std::string& name, Spider::BoardViews& views) {
    auto* marker = parent->AddChild<ImageView>(name);
    marker->rect.anchorMin = marker->rect.anchorMax = {0.5f, 1};
    marker->rect.pivot = {0.5f, 1};
    marker->rect.sizeDelta = Portrait() ? kCardPortrait : kCardLandscape;
    marker->color = Spider::CardControl::kMarkerNormal;
    marker->picture = "placeholder";
    marker->raycastTarget = false;  // a place marker, not something to press
    views.placeHolders.push_back(marker);
    return marker;
}

// A pile's spot on the table, which the table's layout places and sizes
// (TableLayout). A column's spot is its own marker; the stock's and the
// completed runs' fans have their markers beneath them.
template <typename P>
P* AddPile(View* table, const std::string& name, Spider::BoardViews& views, bool isMarker) {
    ImageView* spot = AddMarker(table, name, views);
    if (!isMarker) {
        views.placeHolders.pop_back();
        spot->color = Color::Clear();
    }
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
void SetBoardFocusOrder(View* panel, View* table, Spider::BoardSPDR* board, Spider::BoardViews& views) {
    auto* focus = table->AddComponent<Spider::TableFocus>();
    focus->board = board;
    views.tableFocus = focus;
    table->focusOrder = 1;
    const bool leftHand = core::GameManager::instance && core::GameManager::instance->isLeftHand;
    if (views.sideBar)
        if (View* other = views.sideBar->FindChild(leftHand ? "SideBarRight" : "SideBarLeft"))
            other->focusable = false;
    const std::pair<const char*, int> order[] = {{"btnBoardMenu", 2},
                                                 {"btnHelp", 3},
                                                 {"btnSideBarLeftHelp", 3},
                                                 {"btnSideBarRightHelp", 3},
                                                 {"btnSolverHint", 4},
                                                 {"btnSideBarLeftSolverHint", 4},
                                                 {"btnSideBarRightSolverHint", 4},
                                                 {"btnUndo", 5},
                                                 {"btnSideBarLeftUndo", 5},
                                                 {"btnSideBarRightUndo", 5},
                                                 {"btnFoundDeal", 6},
                                                 {"btnProfile", 7},
                                                 {"btnFinish", 8}};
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
        Spider::BoardViews views;  // handed to the board once it is all built
        board->isFrameRateSensitive = true;
        board->pauseTime = 0.6f;  // the first pause, before the settings are read
        views.boardActions = panel->AddComponent<Spider::BoardActions>();
        views.dialog = parts.dialog ? parts.dialog(panel) : panel->AddComponent<Spider::DialogControl>();
        board->dialogControl = views.dialog;
        views.dialog->board = board;
        views.animation = panel->AddComponent<Spider::EndGameAnimation>();
        views.animation->board = board;

        // The table's plan. Landscape: the ten columns run down the middle from
        // the top, between two side strips: completed runs, counters and the
        // left hint and undo buttons at the left; the stock piles, the deal
        // button and the right hint and undo buttons at the right. Portrait:
        // a bar with the menu, the counters and the profile along the top,
        // the completed runs and the stock piles under it, the columns below
        // and the buttons in the footer. A column's whole length (the longest
        // the spacing allows, plus one card) always ends above the footer and
        // on the screen, and no column reaches into a side strip, whatever the
        // shape of the window. Where each pile goes for the room the table has
        // is the table layout's (TableLayout), which places them before the
        // first card is dealt.
        const bool portrait = Portrait();
        for (int i = 0; i < 10; ++i)
            board->colomns.push_back(
                AddPile<Spider::PileSPDR>(table, "C" + std::to_string(i), views, /*isMarker=*/true));
        // The markers of the stock's and the completed runs' places, under
        // every card of those piles.
        auto* marks = table->AddChild<View>("FanMarkers");
        marks->rect.Stretch();
        std::vector<View*> stockMarks, dropMarks;
        for (int i = 0; i < 5; ++i)
            stockMarks.push_back(AddMarker(marks, "F" + std::to_string(i) + "Marker", views));
        for (int i = 0; i < 8; ++i)
            dropMarks.push_back(AddMarker(marks, "D" + std::to_string(i) + "Marker", views));
        for (int i = 0; i < 5; ++i) {
            auto* f = AddPile<Spider::Pile>(table, "F" + std::to_string(i), views, /*isMarker=*/false);
            f->isShadowed = true;
            f->denySetAsLastSibling = true;  // the stock keeps its fan in order as it is dealt
            board->foundations.push_back(f);
        }
        for (int i = 0; i < 8; ++i) {
            auto* d = AddPile<Spider::Pile>(table, "D" + std::to_string(i), views, /*isMarker=*/false);
            d->isFaceUp = true;
            // A completed run keeps its place in the fan, whatever is taken from it.
            d->denySetAsLastSibling = true;
            board->drops.push_back(d);
        }
        // The touch strips: a row under the columns, beneath the table so that a
        // card lying over a strip still takes the pointer itself, and one under
        // the stock's cards, which is not seen.
        auto* strips = panel->AddChild<View>("Mirrors");
        strips->rect.Stretch();
        strips->SetAsFirstSibling();
        auto* mirrors = strips->AddComponent<Spider::MirrorsPanelControll>();
        mirrors->board = board;
        auto addStrip = [&](const std::string& name, Color colour) {
            auto* strip = strips->AddChild<ImageView>(name);
            strip->color = colour;
            auto* m = strip->AddComponent<Spider::MirrorsControl>();
            m->panelControll = mirrors;
            mirrors->mirrors.push_back(m);
            return m;
        };
        for (int i = 0; i < 10; ++i)
            addStrip("Mirror" + std::to_string(i), Color{1, 1, 1, 0.06f})->sourcePile = board->colomns[i];
        addStrip("MirrorStock", Color::Clear())->isFoundation = true;
        views.mirrors = mirrors;

        auto* holder = table->AddChild<View>("Stock");
        holder->SetActive(false);  // the deck holder is never shown
        board->stock = holder->AddComponent<Spider::Stack>();
        board->stock->denySetParentAsLastSiblin = true;

        // The indicators: points, time and moves.
        // Under the completed runs in the left strip, or in the portrait bar.
        auto* group = panel->AddChild<View>("Indicators");
        group->rect.anchorMin = group->rect.anchorMax = {0, 1};
        group->rect.pivot = {0.5f, 1};
        group->rect.sizeDelta = {130, 150};
        // In landscape the counters' texts start a little in from the screen's edge.
        group->rect.anchoredPosition = {kStripCentre + 8, -250};
        auto* indicators = group->AddComponent<Spider::GameIndicators>();
        indicators->timer = AddIndicator(group, "Timer", "_time", Spider::KeySPDR::_timerCaption, 0, true);
        indicators->points =
            AddIndicator(group, "Points", "_points", Spider::KeySPDR::_pointsCountCaption, 500, false);
        indicators->moves =
            AddIndicator(group, "Moves", "_moves", Spider::KeySPDR::_movesCountCaption, 0, false);
        views.indicators = indicators;

        // Footer (portrait) and side bar (landscape) with the undo, hint and deal buttons.
        auto* footer = panel->AddChild<LayoutGroup>("Footer", LayoutGroup::Direction::Horizontal);
        footer->rect.anchorMin = footer->rect.anchorMax = {0.5f, 0};
        footer->rect.pivot = {0.5f, 0};
        footer->rect.sizeDelta = {660, 80};
        footer->rect.anchoredPosition = {0, 10};
        footer->spacing = 30;
        views.btnHelp = AddButton(footer, "btnHelp", "Hint", {200, 80});
        views.btnUndo = AddButton(footer, "btnUndo", "Undo", {200, 80});
        views.btnFoundDeal = AddButton(footer, "btnFoundDeal", "Deal", {200, 80});
        views.fotterPanel = footer;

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
        sideBar("SideBarLeft", 0, views.btnSideBarLeftHelp, views.btnSideBarLeftUndo);
        sideBar("SideBarRight", 1, views.btnSideBarRightHelp, views.btnSideBarRightUndo);
        // Undo clicks; a hint chimes and a deal sounds its cards instead.
        for (auto* b : {views.btnUndo, views.btnSideBarLeftUndo, views.btnSideBarRightUndo})
            Spider::ClickSound::AddTo(b);
        views.sideBar = side;
        // The test build's button that ends the game at once: low at the left
        // in portrait, above the left buttons in landscape.
        auto* endGame = AddButton(panel, "btnEndGame", "End", {110, 50});
        endGame->rect.anchorMin = endGame->rect.anchorMax = endGame->rect.pivot = {0, 0};
        endGame->rect.anchoredPosition = {10, 215};
        if (auto* gm = core::GameManager::instance; gm && Spider::Game(gm)->testManager)
            Spider::Game(gm)->testManager->Bind(board, endGame);
        else
            endGame->SetActive(false);
        if (!portrait) {
            // In landscape the deal button stands under the stock piles.
            views.btnFoundDeal->SetParent(side);
            views.btnFoundDeal->rect.anchorMin = views.btnFoundDeal->rect.anchorMax = {1, 1};
            views.btnFoundDeal->rect.pivot = {0.5f, 1};
            views.btnFoundDeal->rect.anchoredPosition = {-kStripCentre, -215};
            views.btnFoundDeal->rect.sizeDelta = {110, 60};
        }
        AddBoardControls(panel, board, views, kStripCentre, parts.menu);
        // The columns end above the footer and clear of every button of the
        // table wherever one lies under them.
        auto& floors = views.boardActions->columnFloors;
        floors = {footer, side->FindChild("SideBarLeft"), side->FindChild("SideBarRight"),
                  views.btnFoundDeal};
        for (const auto& child : panel->children())
            if (dynamic_cast<ButtonView*>(child.get())) floors.push_back(child.get());
        // A point of the adventure plays its own deal: no other deal by number there.
        AddSolverControls(panel, board, views, kStripCentre, /*dealsByNumber=*/!parts.board);
        SetBoardFocusOrder(panel, table, board, views);
        board->SetViews(views);

        auto* layout = content->AddComponent<TableLayout>();
        layout->board = board;
        layout->panel = panel;
        layout->strips = strips;
        layout->counters = group;
        layout->menu = panel->FindChild("btnBoardMenu");
        layout->profile = panel->FindChild("btnProfile");
        layout->endGame = endGame;
        layout->stockMarks = stockMarks;
        layout->dropMarks = dropMarks;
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
