/*
 * Adds the solver's controls to a board panel that is already built: hint buttons, a notice line,
 * the winnable mark, a finish button and, on request, the demonstration and a deal by its number.
 * AddSolverControls makes the views, then adds components to the panel and links them by pointer;
 * one SolverHint is shared by the finish, the demonstration and the deal question. Existing board
 * views are found by name or through BoardViews, then reordered and resized, so those views must
 * exist first. It is meant to run once per panel: a second run would add the controls again and
 * make the menu taller by another 84.
 */
#include "app/SolverControls.h"

#include "app/SceneFrame.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "sound/ClickSound.h"
#include "spider/AutoFinish.h"
#include "spider/BoardMenu.h"
#include "spider/BoardSPDR.h"
#include "spider/DealById.h"
#include "spider/Demo.h"
#include "spider/SolverHint.h"
#include "spider/WinnableCheck.h"
#include "text/LocalizationManager.h"

namespace app {

using namespace engine;

namespace {

constexpr Color kPanel{0.07f, 0.12f, 0.09f, 1};
constexpr Color kAccent{0.95f, 0.8f, 0.3f, 1};

using Spider::Phrase;

// Fills the caption of a button that was made with an empty one, and attaches the key to it. A
// null button or one without a caption is passed over.
void Localized(ButtonView* b, const std::string& key) {
    TextView* t = b ? b->Caption() : nullptr;
    if (!t) return;
    t->text = Phrase(key);
    t->wrap = true;  // two words take two lines; a long word shrinks to fit rather than breaking
    t->AddComponent<Spider::LocalizedText>(t, key);
}

// An empty key leaves the text blank and attaches no LocalizedText, which is how the labels that a
// control fills in itself are made. Callers count positions from the centre of the box.
TextView* Label(View* parent, const std::string& name, const std::string& key, float size, Vec2 box,
                Vec2 at) {
    auto* t = parent->AddChild<TextView>(name);
    t->fontSize = size;
    t->rect.sizeDelta = box;
    t->rect.anchoredPosition = at;
    t->raycastTarget = false;
    if (!key.empty()) {
        t->text = Phrase(key);
        t->AddComponent<Spider::LocalizedText>(t, key);
    }
    return t;
}

// The solver's hint beside the hint: in the footer in portrait (hint, solver,
// undo, deal), and between the hint and undo of each side bar in landscape.
std::vector<ButtonView*> SolverHintButtons(View* panel, const Spider::BoardViews& views) {
    // No orientation is tested here: whichever of the footer and side bars exist get a button, and
    // the result holds as many buttons as were made.
    std::vector<ButtonView*> buttons;
    if (auto* footer = dynamic_cast<LayoutGroup*>(panel->FindChild("Footer"))) {
        footer->spacing = 20;
        // A new button lands at the end of the group. Sending undo and then deal to the end turns
        // hint, undo, deal, solver into hint, solver, undo, deal; the other order would swap the
        // last two. A button with another parent is left where it is.
        auto* b = AddButton(footer, "btnSolverHint", "", {150, 80});
        for (ButtonView* later : {views.btnUndo, views.btnFoundDeal})
            if (later && later->parent() == footer) later->SetAsLastSibling();
        // Every child gets the same width so that the added one fits: four of 150 with three gaps
        // of 20 take 660.
        for (auto& c : footer->children()) c->rect.sizeDelta.x = 150;
        buttons.push_back(b);
    }
    for (const char* name : {"SideBarLeft", "SideBarRight"}) {
        View* side = views.sideBar ? views.sideBar->FindChild(name) : nullptr;
        auto* bar = dynamic_cast<LayoutGroup*>(side);
        if (!bar) continue;
        bar->spacing = 14;
        // Three buttons of 70 and two gaps of 14 make 238. The end-game button's height further
        // down repeats this sum, so the two must change together.
        bar->rect.sizeDelta.y = 3 * 70 + 2 * 14;
        auto* b = AddButton(bar, std::string("btn") + name + "SolverHint", "", {110, 70});
        // The name is a plain C string, so it is wrapped in std::string to compare the characters
        // and not the pointers.
        ButtonView* undo =
            std::string(name) == "SideBarLeft" ? views.btnSideBarLeftUndo : views.btnSideBarRightUndo;
        if (undo) undo->SetAsLastSibling();
        for (auto& c : bar->children()) c->rect.sizeDelta.y = 70;
        buttons.push_back(b);
    }
    for (ButtonView* b : buttons) {
        // Done after the buttons are in place, since they were made with empty captions.
        Localized(b, "SolverHint_Button");
        Spider::ClickSound::AddTo(b);
    }
    // The test build's end-game button stands above the taller left bar.
    if (auto* end = panel->FindChild("btnEndGame");
        end && views.sideBar && !(core::GameManager::instance && core::GameManager::instance->isPortrait))
        end->rect.anchoredPosition.y = 20 + 3 * 70 + 2 * 14 + 12;
    return buttons;
}

// The question of a new game by a deal's number, over a shade.
void DealByNumberPanel(View* panel, Spider::DealByIdControl* control, bool portrait) {
    // The shade is itself a button over the whole panel, so a press on it closes the question. Its
    // handler holds the control by plain pointer, so the control has to live as long as the shade;
    // both belong to the same panel.
    auto* shade = panel->AddChild<ButtonView>("DealByIdShade");
    shade->rect.Stretch();
    shade->color = Color{0, 0, 0, 0.6f};
    shade->onClick.Add([control] { control->Close(); });
    auto* box = shade->AddChild<ImageView>("DealByIdBox");
    box->color = kPanel;
    box->rect.sizeDelta = portrait ? Vec2{640, 440} : Vec2{660, 400};
    const float h = box->rect.sizeDelta.y, w = box->rect.sizeDelta.x;
    auto* header = Label(box, "Header", "DealById_Header", 36, {w - 40, 56}, {0, h / 2 - 44});
    header->color = kAccent;
    header->bold = true;
    // Made with no key: the control writes this text.
    control->message = Label(box, "Message", "", portrait ? 24 : 22, {w - 60, 110}, {0, h / 2 - 140});
    auto* field = box->AddChild<InputFieldView>("inputDealId");
    field->rect.sizeDelta = {400, 64};
    field->rect.anchoredPosition = {0, -20};
    field->color = Color{1, 1, 1, 0.92f};
    field->characterLimit = 12;
    field->placeholder = Phrase("DealById_Placeholder");
    field->textView = field->AddChild<TextView>("Text");
    field->textView->rect.Stretch();
    field->textView->color = Color::Black();
    field->textView->fontSize = 30;
    control->field = field;
    control->ok = AddButton(box, "btnDealByIdOK", "", {220, 72}, 28);
    // At 130 either side of the centre, two buttons 220 wide leave 40 between them. Their centres
    // are 60 above the box's lower edge, which is -160 in portrait, where the box is 440 high.
    control->ok->rect.anchoredPosition = {-130, -h / 2 + 60};
    control->cancel = AddButton(box, "btnDealByIdCancel", "", {220, 72}, 28);
    control->cancel->rect.anchoredPosition = {130, -h / 2 + 60};
    Localized(control->ok, "DealById_Play");
    Localized(control->cancel, "DealById_Cancel");
    for (auto* b : {control->ok, control->cancel}) Spider::ClickSound::AddTo(b);
    // The control gets the shade and not the box, so hiding this one view takes the box, field and
    // buttons with it.
    control->panel = shade;
}

// "Show me how": its entry in the board menu (under the restart), and the bar
// over the table while it plays: how far it has come, Pause and Stop. Low in
// the middle of the table, over the footer in portrait.
void DemoControls(View* panel, Spider::BoardSPDR* board, const Spider::BoardViews& views,
                  Spider::SolverHint* hint, bool portrait) {
    auto* bar = panel->AddChild<ImageView>("DemoBar");
    // Anchors and pivot all sit at the bottom centre, so the position is the gap under the bar.
    bar->rect.anchorMin = bar->rect.anchorMax = bar->rect.pivot = {0.5f, 0};
    bar->rect.sizeDelta = portrait ? Vec2{700, 64} : Vec2{760, 60};
    bar->rect.anchoredPosition = {0, portrait ? 100.0f : 14.0f};
    bar->color = Color{0, 0, 0, 0.78f};
    const float w = bar->rect.sizeDelta.x, buttonW = 150;
    auto* progress = bar->AddChild<TextView>("DemoProgress");
    progress->rect.anchorMin = {0, 0};
    progress->rect.anchorMax = {0, 1};
    progress->rect.pivot = {0, 0.5f};
    // What remains beside the two buttons. In landscape 760 - 300 - 56 is 404, so the text runs
    // from 16 to 420 and the pause button starts at 436. In portrait it is 344 wide and keeps the
    // same gap of 16.
    progress->rect.sizeDelta = {w - 2 * buttonW - 56, 0};
    progress->rect.anchoredPosition = {16, 0};
    progress->hAlign = HAlign::Left;
    progress->wrap = false;
    progress->fontSize = portrait ? 24 : 22;
    progress->color = Color{1, 0.95f, 0.82f, 1};
    progress->raycastTarget = false;
    auto* pause = AddButton(bar, "btnDemoPause", Phrase("Demo_Pause"), {buttonW, 46}, 22);
    auto* stop = AddButton(bar, "btnDemoStop", Phrase("Demo_Stop"), {buttonW, 46}, 22);
    for (auto* b : {pause, stop}) {
        b->rect.anchorMin = b->rect.anchorMax = {1, 0.5f};
        b->rect.pivot = {1, 0.5f};
        if (TextView* t = b->Caption()) t->wrap = false;
        Spider::ClickSound::AddTo(b);
    }
    stop->rect.anchoredPosition = {-12, 0};
    // Stop ends 12 from the right edge; pause ends a button's width and another 12 further in, at
    // 174.
    pause->rect.anchoredPosition = {-24 - buttonW, 0};
    stop->color = Color{0.62f, 0.2f, 0.17f, 1};
    // Starts hidden; the demo component gets the bar to show it.
    bar->SetActive(false);

    auto* demo = panel->AddComponent<Spider::Demo>();
    demo->board = board;
    demo->hint = hint;
    demo->bar = bar;
    demo->pauseButton = pause;
    demo->stopButton = stop;
    demo->progress = progress;
    // One more entry in the menu's column.
    if (views.boardMenu && views.boardMenu->menuPanel)
        views.boardMenu->menuPanel->rect.sizeDelta.y += 72 + 12;
}

}  // namespace

// The order matters: the notice exists before the hint that uses it, and the hint before the
// components that share it. The strip's centre is used in landscape alone.
void AddSolverControls(View* panel, Spider::BoardSPDR* board, const Spider::BoardViews& views,
                       float stripCentre, bool dealsByNumber) {
    const bool portrait = core::GameManager::instance && core::GameManager::instance->isPortrait;

    // ---- the notice line: low over the table, above the strips and the footer.
    auto* noticeBox = panel->AddChild<ImageView>("SolverNotice");
    noticeBox->rect.anchorMin = noticeBox->rect.anchorMax = noticeBox->rect.pivot = {0.5f, 0};
    // High enough to clear the demo bar, so both can be seen at once. That bar ends at 164 in
    // portrait and 74 in landscape, which leaves gaps of 12 and 10.
    noticeBox->rect.anchoredPosition = {0, portrait ? 176.0f : 84.0f};
    noticeBox->rect.sizeDelta = {640, 52};
    noticeBox->color = Color{0, 0, 0, 0.72f};
    // The notice lies over the table, so the box and its text let touches through to what is
    // below.
    noticeBox->raycastTarget = false;
    auto* noticeText = noticeBox->AddChild<TextView>("SolverNoticeText");
    noticeText->rect.Stretch();
    noticeText->fontSize = 24;
    noticeText->color = Color{1, 0.95f, 0.82f, 1};
    noticeText->raycastTarget = false;
    noticeBox->SetActive(false);

    auto* hint = panel->AddComponent<Spider::SolverHint>();
    hint->board = board;
    // This also resizes the footer's buttons, so it has to come before the finish button copies
    // the deal button's size.
    hint->buttons = SolverHintButtons(panel, views);
    hint->noticeBox = noticeBox;
    hint->notice = noticeText;

    // ---- the still-winnable mark: under the counters in the left strip, or
    // between the top piles over the counters in portrait.
    auto* mark = panel->AddChild<TextView>("WinnableMark");
    mark->fontSize = portrait ? 22 : 18;
    mark->wrap = !portrait;  // two lines in the narrow strip
    mark->bold = true;
    mark->raycastTarget = false;
    if (portrait) {
        mark->rect.anchorMin = mark->rect.anchorMax = {0.5f, 1};
        mark->rect.pivot = {0.5f, 1};
        mark->rect.anchoredPosition = {0, -72};
        mark->rect.sizeDelta = {300, 30};
    } else {
        mark->rect.anchorMin = mark->rect.anchorMax = {0, 1};
        mark->rect.pivot = {0.5f, 1};
        // The pivot is the middle of the top edge, so the mark is centred 8 to the right of the
        // strip's centre and reaches 65 to each side of that point.
        mark->rect.anchoredPosition = {stripCentre + 8, -408};
        mark->rect.sizeDelta = {130, 46};
    }
    // Nothing is shown until the check has a result to put here.
    mark->SetActive(false);
    auto* winnable = panel->AddComponent<Spider::WinnableCheck>();
    winnable->board = board;
    winnable->markText = mark;

    // ---- Finish: in the deal button's place, which has nothing left to deal then.
    if (ButtonView* deal = views.btnFoundDeal; deal && deal->parent()) {
        // The finish button shares the deal button's parent and copies its anchors, pivot,
        // position and size, so that it can stand in for it. In the footer that size already has
        // the width of 150 set earlier. Without a deal button, or with one that has no parent, no
        // AutoFinish is added at all.
        auto* finish = AddButton(deal->parent(), "btnFinish", "", deal->rect.sizeDelta, portrait ? 26 : 22);
        finish->rect.anchorMin = deal->rect.anchorMin;
        finish->rect.anchorMax = deal->rect.anchorMax;
        finish->rect.pivot = deal->rect.pivot;
        finish->rect.anchoredPosition = deal->rect.anchoredPosition;
        Localized(finish, "AutoFinish_Button");
        Spider::ClickSound::AddTo(finish);
        auto* autoFinish = panel->AddComponent<Spider::AutoFinish>();
        autoFinish->board = board;
        autoFinish->button = finish;
        // Keeps the deal button at hand, since the two share one place.
        autoFinish->replaces = deal;
        autoFinish->hint = hint;
    }

    // ---- the plain game's table only: the demonstration, and a deal by its
    // number (the question, and the number in the help).
    if (!dealsByNumber) return;
    // Built before the question, so the question's shade is added later and lies over the demo bar
    // too.
    DemoControls(panel, board, views, hint, portrait);
    // The component comes before its views, because the panel function stores them in it and ties
    // the shade's press to it.
    auto* byId = panel->AddComponent<Spider::DealByIdControl>();
    byId->board = board;
    byId->hint = hint;
    DealByNumberPanel(panel, byId, portrait);
    if (View* box =
            views.help && views.help->panel ? views.help->panel->FindChild("BoardHelpBox") : nullptr) {
        const float w = box->rect.sizeDelta.x, h = box->rect.sizeDelta.y;
        const float y = -h / 2 + (portrait ? 56.0f : 70.0f);
        // The number's left edge is 40 inside the box and its right edge 250 short of the box's
        // right side, which is exactly where the copy button starts. A change to either width or
        // position has to keep the two from overlapping.
        auto* number = Label(box, "DealNumber", "", 22, {w - 290, 56}, {-105, y});
        number->hAlign = HAlign::Left;
        number->wrap = false;  // a long number shrinks rather than breaks
        number->color = kAccent;
        // This label and the copy button are set only when the help panel has its box; otherwise
        // the control goes without them.
        byId->helpId = number;
        auto* copy = AddButton(box, "btnCopyDealId", "", {220, 60}, 24);
        // With a width of 220 the button ends 30 inside the box's right edge.
        copy->rect.anchoredPosition = {w / 2 - 140, y};
        Localized(copy, "DealById_Copy");
        Spider::ClickSound::AddTo(copy);
        byId->copyButton = copy;
    }
}

}  // namespace app
