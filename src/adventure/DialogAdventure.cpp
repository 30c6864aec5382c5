/*
 * Shows one dialog at a time, made of a header, a text and button types with an action bound to
 * each. The methods that show one clear the old buttons, create the new ones and only then call
 * Open, because Open measures the row from the buttons that are active. Button views are kept
 * between dialogs and found again by name, so a click goes through Press, which looks up what the
 * current dialog registered for that type. The actions close the dialog, call the adventure
 * controller or do both; the play action takes its point from _point, which the dialogs offering
 * it set first.
 */
#include "adventure/DialogAdventure.h"

#include <algorithm>

#include "adventure/Adventures2Control.h"
#include "adventure/Adventures2Key.h"
#include "engine/Routine.h"
#include "sound/ClickSound.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {
// A dialog button's caption is the text of this prefix and the button type's name.
const std::string kCaptionPrefix = "Adventure_Dialog_btn_";
}  // namespace

// The table follows the order of BtnType, so a type added to the enum needs its name at the same
// place: PLAY has the value 7 and picks the eighth entry. The name serves both as the view's name,
// "btn_PLAY", and as the end of the caption's key.
const char* BtnTypeName(BtnType type) {
    static const char* const kNames[] = {"OK",     "YES",    "NO",   "CANCEL",  "LEVEL1",
                                         "LEVEL2", "LEVEL3", "PLAY", "CONTINUE"};
    return kNames[static_cast<int>(type)];
}

void DialogAdventure::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    SetGameManagerLink();
    if (btnOutSidePanel) {
        btnOutSidePanel->onClick.RemoveAll();
        btnOutSidePanel->onClick.Add([this] { OnExitClick(); });
    }
    // A dialog opened before this first call stays visible.
    if (view() && !open_) view()->SetActive(false);
}

// Hides and no more: the texts, the actions and _point stay until a later dialog replaces them.
void DialogAdventure::Close() {
    open_ = false;
    if (view()) view()->SetActive(false);
}

void DialogAdventure::ClearAllBtns() {
    buttons.clear();
    actions_.clear();
    if (!btnsRoot) return;
    // The buttons are kept and only put away: the one pressed may be the one
    // whose action opens the next dialog.
    for (const auto& child : btnsRoot->children()) child->SetActive(false);
}

// Type and action are recorded before the views are looked at, so a dialog without views can still
// be driven through Press; the answer is then null.
engine::ButtonView* DialogAdventure::CreateButton(BtnType type, std::function<void()> action) {
    buttons.push_back(type);
    actions_.emplace_back(type, action);
    if (!btnsRoot || !buttonTemplate) return nullptr;
    const std::string name = BtnTypeName(type);
    auto* b = dynamic_cast<engine::ButtonView*>(btnsRoot->FindChild("btn_" + name));
    // A view is made on the first use of its type and outlives the dialog that asked for it. Its
    // click handler therefore holds the type and not the action: NO leads to MineFail in
    // ShowContinuePoint but quits the adventure in WinGameMessage.
    if (!b) {
        b = buttonTemplate(btnsRoot, "btn_" + name, "");
        ClickSound::AddTo(b);
        // The button does what the dialog now open asks of its type.
        b->onClick.Add([this, type] { Press(type); });
    }
    if (b->Caption()) b->Caption()->text = Phrase(kCaptionPrefix + name);
    b->SetActive(true);
    b->SetAsLastSibling();  // in the order the dialog asks for them
    return b;
}

void DialogAdventure::Open(const std::string& head, const std::string& text) {
    headerText = head;
    descriptionText = text;
    if (header) header->text = head;
    if (description) description->text = text;
    // The row of buttons is as wide as the buttons it shows, so they stand centred.
    if (auto* row = dynamic_cast<engine::LayoutGroup*>(btnsRoot)) {
        // Hidden buttons of earlier dialogs are still children of the row, so only active ones
        // count. Two shown buttons 100 wide with a spacing of 20 give 100 + 100 + 20 = 220; with
        // none shown, max keeps the number of gaps at 0 instead of -1.
        float width = 0;
        int shown = 0;
        for (const auto& child : row->children())
            if (child->activeSelf()) {
                width += child->rect.sizeDelta.x;
                ++shown;
            }
        row->rect.sizeDelta.x = width + row->spacing * static_cast<float>(std::max(shown - 1, 0));
    }
    open_ = true;
    if (view()) {
        view()->SetActive(true);
        view()->SetAsLastSibling();
    }
}

bool DialogAdventure::Press(BtnType type) {
    for (auto& [t, action] : actions_)
        if (t == type) {
            const auto run = action;  // the action may clear the buttons
            run();
            // Leaves at once, because the action may have emptied or refilled actions_ and the
            // loop must not step through it again.
            return true;
        }
    return false;
}

engine::Routine DialogAdventure::CloseAfter(double seconds) {
    co_await engine::Seconds(seconds);
    Close();
}

// ------------------------------------------------------------------ the dialogs

void DialogAdventure::ShowMineInfo(PointControl* point) {
    ClearAllBtns();
    _point = point;
    CreateButton(BtnType::PLAY, [this] { OnPlayClick(); });
    CreateButton(BtnType::CANCEL, [this] { OnNoClick(); });
    Open(Phrase(Adventures2Key::_Adventure_MineInfo_Header),
         Phrase(Adventures2Key::_Adventure_DoYouWanaMine));
}

// NO is more than a cancel here: it reaches MineFail on the controller, while CANCEL in
// ShowMineInfo just closes the dialog.
void DialogAdventure::ShowContinuePoint(PointControl* point) {
    ClearAllBtns();
    _point = point;
    CreateButton(BtnType::CONTINUE, [this] { OnPlayClick(); });
    CreateButton(BtnType::NO, [this] { OnMineExitClick(); });
    Open(Phrase(Adventures2Key::_Adventure_MineInfo_Header),
         Phrase(Adventures2Key::_Adventure_DoYouWannaContinue));
}

void DialogAdventure::ShowMessage(const std::string& head, const std::string& message, bool isCancelShow,
                                  bool /*isEnd*/) {
    ClearAllBtns();
    CreateButton(BtnType::OK, [this] { OnOkClick(); });
    if (isCancelShow) CreateButton(BtnType::CANCEL, [this] { OnNoClick(); });
    Open(head, message);
}

// The point is not stored, so _point keeps the value an earlier dialog gave it.
void DialogAdventure::ShowDisabledMessage(PointControl*) {
    ClearAllBtns();
    CreateButton(BtnType::OK, [this] { OnOkClick(); });
    Open(Phrase(Adventures2Key::_Adventure_MineDisabledMessageHeader),
         Phrase(Adventures2Key::_Adventure_MineDisabledMessageText));
}

void DialogAdventure::ShowMineDoneMessage(PointControl* point) {
    ClearAllBtns();
    _point = point;
    CreateButton(BtnType::OK, [this] { OnOkClick(); });
    Open(Phrase(Adventures2Key::_Adventure_MineDoneMessageHeader),
         Phrase(Adventures2Key::_Adventure_MineIsDoneMessageText));
    if (adventure && adventure->minigGridMap) adventure->minigGridMap->Show();
}

void DialogAdventure::ShowBlockageMessage() {
    ClearAllBtns();
    CreateButton(BtnType::OK, [this] { OnOkClick(); });
    Open(Phrase(Adventures2Key::_Adventure_BlockageMessageHeader),
         Phrase(Adventures2Key::_Adventure_BlockageMessageText));
}

void DialogAdventure::ShowMineFail() {
    ClearAllBtns();
    CreateButton(BtnType::OK, [this] { OnOkClick(); });
    Open(Phrase(Adventures2Key::_Adventure_MineFailMessageHeader),
         Phrase(Adventures2Key::_Adventure_MineFailMessageText));
}

void DialogAdventure::WinGameMessage() {
    ClearAllBtns();
    CreateButton(BtnType::NO, [this] { OnAdventureQuiteClick(); });
    CreateButton(BtnType::YES, [this] { OnNewGameClick(); });
    Open(Phrase(Adventures2Key::_Adventure_WinMessageHeader),
         Phrase(Adventures2Key::_Adventure_WinMessageText));
}

// YES starts a new mission as in WinGameMessage, but NO goes to EndGame(false) instead of
// DeleteSave and Quite.
void DialogAdventure::LooseGameMessage() {
    ClearAllBtns();
    CreateButton(BtnType::NO, [this] { OnLooseGameClick(); });
    CreateButton(BtnType::YES, [this] { OnNewGameClick(); });
    Open(Phrase(Adventures2Key::_Adventure_LoseMessageHeader),
         Phrase(Adventures2Key::_Adventure_LoseMessageText));
}

// ------------------------------------------------------------------ the buttons

void DialogAdventure::OnPlayClick() {
    if (adventure) adventure->PlayPoint(_point);
    StartCoroutine(CloseAfter(0.2));
}

void DialogAdventure::OnNewGameClick() {
    if (adventure) adventure->StartNewMession();
    StartCoroutine(CloseAfter(0.2));
}

void DialogAdventure::OnAdventureQuiteClick() {
    if (adventure) {
        adventure->DeleteSave();
        adventure->Quite();
    }
    Close();
}

void DialogAdventure::OnMineExitClick() {
    // Closed before MineFail runs, so that a dialog opened in answer to it, such as ShowMineFail,
    // is not hidden again.
    Close();
    if (adventure) adventure->MineFail();
}

void DialogAdventure::OnLooseGameClick() {
    if (adventure) adventure->EndGame(false);
    Close();
}

}  // namespace Spider
