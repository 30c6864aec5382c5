#include "ui/DialogControl.h"

#include <algorithm>
#include <cmath>

#include "core/AppReviewManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "services/AnalyticsManager.h"
#include "settings/ColorManager.h"
#include "settings/KeySPDR.h"
#include "sound/SoundManager.h"
#include "spider/BoardSPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogButtonRow.h"
#include "ui/DialogKey.h"
#include "ui/VictoryDialogControl.h"
#include "ui/VictoryRecords.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

// The stored count of shown victory dialogs, up to 12: the eleventh invites
// the player to rate the game.
constexpr const char* kTotalWins = "TotalWins";
constexpr int kInvitationAt = 10;  // the count read when the eleventh victory is shown
constexpr int kLastCounted = 11;   // counted on up to here, so the count stops at 12

// The sound and analytics managers are being filled in: the victory plays the
// sound manager's win source and the new game from the victory panel is a
// custom event, once the managers offer them.
template <typename Sound>
void PlayWin(Sound* sound) {
    if constexpr (requires { sound->win.Play(); }) {
        if (sound) sound->win.Play();
    }
}

template <typename Analytics>
void CustomEvent(Analytics* analytics, const std::string& name) {
    if constexpr (requires { analytics->CustomEventSingle(name); }) {
        if (analytics) analytics->CustomEventSingle(name);
    }
}

}  // namespace

DialogControl::~DialogControl() {
    if (events_) {
        events_->backgroundChange.Remove(backgroundHandle_);
        events_->languageChanged.Remove(languageHandle_);
    }
}

// ================================================================== set-up

void DialogControl::Initialize() {
    if (!gm) SetGameManagerLink();
    if (!root) BuildViews();
    fade_.fadeSpeed = fadeSpeed;
    if (isInitialized) return;
    SetPictures();
    SetDefaultActions();
    if (gm && gm->eventManager) {
        events_ = gm->eventManager;
        backgroundHandle_ = events_->backgroundChange.Add([this] { SetPictures(); });
        languageHandle_ = events_->languageChanged.Add([this] { Relocalize(); });
    }
    isInitialized = true;
}

std::string DialogControl::Phrase(const std::string& key) const {
    if (gm && Game(gm)->localizationManager) return Game(gm)->localizationManager->GetPhrase(key);
    return key;
}

void DialogControl::SetCaption(engine::ButtonView* button, const std::string& key) {
    if (!button) return;
    if (button == btnOK) okKey_ = key;
    if (button == btnCancel) cancelKey_ = key;
    if (button == btnPromo) promoKey_ = key;
    if (button == vict_btnOK) victOkKey_ = key;
    if (button == vict_btnCancel) victCancelKey_ = key;
    if (button == vict_btnPromo) victPromoKey_ = key;
    for (const auto& c : button->children())
        if (auto* t = dynamic_cast<engine::TextView*>(c.get())) t->text = Phrase(key);
}

void DialogControl::SetAction(engine::ButtonView* button, void (DialogControl::*action)()) {
    if (!button) return;
    button->onClick.RemoveAll();
    button->onClick.Add([this, action] { (this->*action)(); });
}

void DialogControl::SetDefaultActions() {
    SetAction(btnCancel, &DialogControl::OnCancelClick);
    SetAction(btnOK, &DialogControl::OnOkClick);
    SetAction(btnPromo, &DialogControl::OnPromoClick);
}

void DialogControl::SetPictures() {
    // The frame, button and header pictures of the content catalogue; until it
    // names them the dialog keeps the plain fills it was built with.
    const engine::Color button =
        (gm && Game(gm)->colorManager) ? Game(gm)->colorManager->GetBtnCommonColor() : engine::Color::White();
    for (engine::ButtonView* b : {btnOK, btnCancel, btnPromo, vict_btnOK, vict_btnCancel, vict_btnPromo})
        if (b && !b->picture.empty()) b->color = button;
}

void DialogControl::Relocalize() {
    SetCaption(btnOK, okKey_);
    SetCaption(btnCancel, cancelKey_);
    SetCaption(btnPromo, promoKey_);
    SetCaption(vict_btnOK, victOkKey_);
    SetCaption(vict_btnCancel, victCancelKey_);
    SetCaption(vict_btnPromo, victPromoKey_);
    if (header && !headerKey_.empty()) header->text = Phrase(headerKey_);
    if (current && !headerKey_.empty()) current->header = Phrase(headerKey_);
}

// ================================================================== message forms

void DialogControl::Show(const std::string& dialogText, bool isCancelActive, bool isPromoActive,
                         IDialogResult* iDialogResult, bool isCriticalConfirm) {
    Initialize();
    headerKey_ = DialogKey::Dialog_Attention;
    ShowMessagePanel(Phrase(headerKey_), dialogText, isCancelActive, isPromoActive, iDialogResult,
                     isCriticalConfirm);
}

void DialogControl::ShowHeader(const std::string& dialogText, const std::string& headtext,
                               bool isCancelActive, bool isPromoActive, IDialogResult* iDialogResult,
                               bool isCriticalConfirm) {
    Initialize();
    headerKey_.clear();
    ShowMessagePanel(headtext, dialogText, isCancelActive, isPromoActive, iDialogResult, isCriticalConfirm);
}

void DialogControl::ShowYesNo(const std::string& dialogText, IDialogResult* iDialogResult,
                              bool isCriticalConfirm) {
    Initialize();
    SetDefaultActions();
    SetCaption(btnOK, DialogKey::Dialog_Yes);
    SetCaption(btnCancel, DialogKey::Dialog_No);
    headerKey_ = DialogKey::Dialog_Hello;
    ShowMessagePanel(Phrase(headerKey_), dialogText, true, false, iDialogResult, isCriticalConfirm);
}

void DialogControl::ShowQuestion(const std::string& headtext, const std::string& dialogText,
                                 IDialogResult* iDialogResult) {
    Initialize();
    SetDefaultActions();
    SetCaption(btnOK, DialogKey::Dialog_Yes);
    SetCaption(btnCancel, DialogKey::Dialog_No);
    headerKey_.clear();
    ShowMessagePanel(headtext, dialogText, true, false, iDialogResult, false);
}

void DialogControl::ShowConfirmation(IDialogResult* resource) {
    Initialize();
    SetAction(btnOK, &DialogControl::OnOkClick);
    SetAction(btnCancel, &DialogControl::OnCancelClick);
    SetCaption(btnOK, DialogKey::Dialog_Yes);
    SetCaption(btnCancel, DialogKey::Dialog_No);
    headerKey_ = DialogKey::Dialog_Reset;
    ShowMessagePanel(Phrase(headerKey_), Phrase(DialogKey::Dialog_ResetConfirmation), true, false, resource,
                     true);
}

void DialogControl::ResetStatistics(IDialogResult* resource) { ShowConfirmation(resource); }
void DialogControl::ResetSettings(IDialogResult* resource) { ShowConfirmation(resource); }
void DialogControl::ReetAchievements(IDialogResult* resource) { ShowConfirmation(resource); }

void DialogControl::ShowNoMoves() {
    Initialize();
    SetAction(btnOK, &DialogControl::OnNewGameClick);
    SetAction(btnPromo, &DialogControl::OnContinueClick);
    SetCaption(btnOK, DialogKey::Dialog_NewGame);
    SetCaption(btnPromo, DialogKey::Dialog_Continue);
    headerKey_ = DialogKey::Dialog_Attention;
    ShowMessagePanel(Phrase(headerKey_), Phrase(DialogKey::Dialog_NoMoves), false, true, nullptr, false);
    backAction_ = BackAction::Continue;  // the back key keeps the game going
}

void DialogControl::AnounceShow() {
    Initialize();
    SetAction(btnOK, &DialogControl::OnPromoClick);
    SetAction(btnCancel, &DialogControl::Hide);
    SetCaption(btnOK, DialogKey::Dialog_Yes);
    SetCaption(btnCancel, DialogKey::Dialog_No);
    headerKey_ = DialogKey::Dialog_Attention;
    ShowMessagePanel(Phrase(headerKey_), Phrase(DialogKey::Dialog_LeaderBoardAnnounce), true, false, nullptr,
                     false);
}

void DialogControl::ShowError(const std::string& errorText, IDialogResult* result) {
    Initialize();
    SetDefaultActions();
    SetCaption(btnOK, DialogKey::Dialog_Yes);
    headerKey_ = DialogKey::Dialog_Attention;
    ShowMessagePanel(Phrase(headerKey_), errorText, false, false, result, false);
}

void DialogControl::ShowPrmoteMessage(const std::string& msgMessage, bool, void*) {
    Initialize();
    SetDefaultActions();
    SetCaption(btnOK, DialogKey::Dialog_Ok);
    headerKey_ = DialogKey::Dialog_Hello;
    ShowMessagePanel(Phrase(headerKey_), msgMessage, false, false, nullptr, false);
}

float DialogControl::InsetFor(int shownButtons) {
    if (shownButtons == 3) return kInsetThree;
    if (shownButtons == 1) return kInsetOne;
    return kInsetOther;
}

float DialogControl::ButtonsInset() const {
    const DialogButtonRow* row = victoryShown() ? vict_btnsBox : btnsBox;
    return row ? row->rect.OffsetMin().x : 0;
}

void DialogControl::ShowMessagePanel(const std::string& headerText, const std::string& dialogText,
                                     bool isCancelActive, bool isPromoActive, IDialogResult* source,
                                     bool isCriticalConfirm) {
    if (dialogPanel) dialogPanel->SetActive(true);
    if (victoryPanel) victoryPanel->SetActive(false);
    if (header) header->text = headerText;
    if (text) text->text = dialogText;
    if (btnOK) btnOK->SetActive(true);
    if (btnCancel) btnCancel->SetActive(isCancelActive);
    if (btnPromo) btnPromo->SetActive(isPromoActive);
    requestSource = source;
    backAction_ = isCancelActive ? BackAction::Cancel : BackAction::Ok;

    const bool portrait = gm && gm->isPortrait;
    if (dialogPanel) {
        dialogPanel->rect.anchorMin = portrait ? engine::Vec2{_portraitXMin, _portraitYMin}
                                               : engine::Vec2{_horizontalXMin, _horizontalYMin};
        dialogPanel->rect.anchorMax = portrait ? engine::Vec2{_portraitXMax, _portraitYMax}
                                               : engine::Vec2{_horizontalXMax, _horizontalYMax};
        dialogPanel->rect.sizeDelta = {0, 0};
        dialogPanel->rect.anchoredPosition = {0, 0};
        // The portrait panel is narrow and low: a long text (the analytics'
        // question) would shrink past reading on a phone's window, so the panel
        // grows to the whole width and as tall as its lines need.
        if (portrait) {
            size_t chars = 0;
            for (const unsigned char ch : dialogText) chars += (ch & 0xC0) != 0x80 ? 1 : 0;
            constexpr size_t kCharsPerNarrowLine = 28;      // about 24-px characters across the panel
            constexpr float kLine = 32, kAround = 76 + 86;  // a line, and the header and buttons
            const size_t lines = (chars + kCharsPerNarrowLine - 1) / kCharsPerNarrowLine;
            const float canvasHeight = 1280, narrowHeight = (_portraitYMax - _portraitYMin) * canvasHeight;
            if (lines * kLine + kAround > narrowHeight) {
                dialogPanel->rect.anchorMin.x = 0.06f;
                dialogPanel->rect.anchorMax.x = 0.94f;
                // Wider by about half: fewer lines.
                const float wideLines = std::ceil(static_cast<float>(lines) * (0.6f / 0.88f));
                const float height = std::min(0.7f * canvasHeight, wideLines * kLine + kAround);
                dialogPanel->rect.anchorMin.y = dialogPanel->rect.anchorMax.y = 0.5f;
                dialogPanel->rect.sizeDelta.y = std::max(narrowHeight, height);
            }
        }
    }
    const int shown = 1 + (isCancelActive ? 1 : 0) + (isPromoActive ? 1 : 0);
    if (btnsBox) {
        const float inset = InsetFor(shown);
        btnsBox->rect.SetOffsetMin({inset, btnsBox->rect.OffsetMin().y});
        btnsBox->rect.SetOffsetMax({-inset, btnsBox->rect.OffsetMax().y});
    }
    if (btnOK)
        for (const auto& c : btnOK->children())
            if (auto* t = dynamic_cast<engine::TextView*>(c.get()))
                t->color = isCriticalConfirm ? kCriticalColor : kCaptionColor;
    current = Shown{headerText, dialogText};
    Open();
}

// ================================================================== victory

DialogControl::Counters DialogControl::Counters::FromSettings() {
    Counters c;
    c.points = PlayerPrefs::GetInt(KeySPDR::_IsPointsEnablied, 0) == 1;
    c.time = PlayerPrefs::GetInt(KeySPDR::_IsTimerEnablied, 0) == 1;
    c.moves = PlayerPrefs::GetInt(KeySPDR::_IsMovesEnabled, 0) == 1;
    return c;
}

std::string DialogControl::ResultText(const Counters& shown, int points, const std::string& time,
                                      int moves) const {
    std::string s;
    if (shown.points)
        s += TextForms::Labelled(Phrase(DialogKey::Dialog_pointsCountCaption), std::to_string(points)) + "\n";
    if (shown.time) s += TextForms::Labelled(Phrase(DialogKey::Dialog_timerCaption), time) + "\n";
    if (shown.moves)
        s += TextForms::Labelled(Phrase(DialogKey::Dialog_movesCountCaption), std::to_string(moves));
    return s;
}

void DialogControl::ShowWinGame(const GameIndicators* indicators, const std::string& rule) {
    Initialize();
    const VictoryRecords& records = VictoryRecords::Current();
    if (vict_btnsBox) vict_btnsBox->SetActive(true);
    PlayWin(gm ? Game(gm)->soundManager : nullptr);
    if (dialogPanel) dialogPanel->SetActive(false);
    if (victoryPanel) {
        victoryPanel->SetActive(true);
        // Larger than the message panel: it holds two results side by side.
        const bool portrait = gm && gm->isPortrait;
        victoryPanel->rect.anchorMin = portrait ? engine::Vec2{0.08f, 0.28f} : engine::Vec2{0.25f, 0.12f};
        victoryPanel->rect.anchorMax = portrait ? engine::Vec2{0.92f, 0.72f} : engine::Vec2{0.75f, 0.88f};
        victoryPanel->rect.sizeDelta = {0, 0};
        victoryPanel->rect.anchoredPosition = {0, 0};
    }

    // The experience line.
    const bool xp = records.IsXpEnabled();
    if (vict_coins) {
        vict_coins->SetActive(xp);
        if (xp)
            vict_coins->text = TextForms::Filled(Phrase(DialogKey::Dialog_ExperienceGained),
                                                 records.GetExperiencePerGame(rule));
    }

    // The invitation to rate the game: once, on the eleventh victory.
    const int wins = PlayerPrefs::GetInt(kTotalWins, 0);
    bool invite = false;
    if (wins == kInvitationAt) {
        // Only where there is a store page to rate the game on.
        invite = gm && gm->appReviewManager && !gm->appReviewManager->reviewLink.empty();
        PlayerPrefs::SetInt(kTotalWins, kInvitationAt + 1);
    } else if (wins <= kLastCounted) {
        PlayerPrefs::SetInt(kTotalWins, wins + 1);
    }

    // This game's result and the rule's best.
    const Counters shown = Counters::FromSettings();
    auto value = [](const Indicator* i) { return i ? i->getIntValue() : 0; };
    const Indicator* timer = indicators ? indicators->timer : nullptr;
    const std::string result =
        ResultText(shown, value(indicators ? indicators->points : nullptr),
                   timer ? timer->GetStringTime() : "0:00", value(indicators ? indicators->moves : nullptr));
    const std::string best =
        ResultText(shown, records.GetStatisticInt(VictoryStatisticKey::BestPoints, rule),
                   Indicator::GetFormatTime(records.GetStatisticInt(VictoryStatisticKey::BestTime, rule)),
                   records.GetStatisticInt(VictoryStatisticKey::LeastMoves, rule));
    if (vict_title) vict_title->text = Phrase(DialogKey::Dialog_Victory);
    if (vict_currresultheader) vict_currresultheader->text = Phrase(DialogKey::Dialog_CurResult);
    if (vict_currentresult) vict_currentresult->text = result;
    if (vict_bestresultheader) vict_bestresultheader->text = Phrase(DialogKey::Dialog_BestResult);
    if (vict_bestresult) vict_bestresult->text = best;

    // The buttons: only the way to a new game, and the invitation when it is due.
    SetCaption(vict_btnCancel, DialogKey::Dialog_Exit);
    SetAction(vict_btnCancel, &DialogControl::OnExitGameClick);
    if (vict_btnCancel) vict_btnCancel->SetActive(false);
    SetCaption(vict_btnOK, DialogKey::Dialog_Continue);
    SetAction(vict_btnOK, &DialogControl::OnNewGameClick);
    if (vict_btnOK) vict_btnOK->SetActive(true);
    SetCaption(vict_btnPromo, DialogKey::Dialog_GetPromo);
    SetAction(vict_btnPromo, &DialogControl::OnPromoClick);
    if (vict_btnPromo) vict_btnPromo->SetActive(invite);
    if (vict_btnsBox) {
        const float inset = InsetFor(invite ? 2 : 1);
        vict_btnsBox->rect.SetOffsetMin({inset, vict_btnsBox->rect.OffsetMin().y});
        vict_btnsBox->rect.SetOffsetMax({-inset, vict_btnsBox->rect.OffsetMax().y});
    }
    requestSource = nullptr;
    backAction_ = BackAction::Ok;

    if (victoryControl) victoryControl->Refresh(xp);
    headerKey_ = DialogKey::Dialog_Victory;
    const bool anyResult = victoryControl ? victoryControl->ResultsShown() : true;
    // With the results shown the panel is as tall as they are: the title, the
    // two columns of at most three lines, the experience line and the buttons,
    // with no empty band between them.
    if (victoryPanel && anyResult) {
        auto lines = [](const std::string& t) {  // a last line break starts no line
            const auto end = !t.empty() && t.back() == '\n' ? t.end() - 1 : t.end();
            return 1 + static_cast<int>(std::count(t.begin(), end, '\n'));
        };
        constexpr float kTop = 96, kHeader = 48, kLine = 32, kGap = 16;
        // The buttons, and the experience line over them while it shows.
        const float bottom = xp ? 136.0f : 92.0f;
        const float height = kTop + kHeader + kLine * std::max(lines(result), lines(best)) + kGap + bottom;
        if (victoryControl)
            for (engine::View* box : victoryControl->resultsBoxes)
                if (box) box->rect.SetOffsetMin({box->rect.OffsetMin().x, bottom});
        victoryPanel->rect.anchorMin.y = victoryPanel->rect.anchorMax.y = 0.5f;
        victoryPanel->rect.sizeDelta.y = height;
    }
    current =
        Shown{Phrase(DialogKey::Dialog_Victory), anyResult ? result : Phrase(DialogKey::VictoryMessage)};
    Open();
}

bool DialogControl::victoryShown() const { return victoryPanel && victoryPanel->activeSelf(); }

// ================================================================== showing and hiding

void DialogControl::Open() {
    StopAllCoroutines();
    closing_ = 0;
    ApplyFont();
    if (root) {
        root->SetActive(true);
        root->SetAsLastSibling();  // over everything the panel holds
    }
    fade_.fadeSpeed = fadeSpeed;
    fade_.alpha = 0;
    fade_.StartFadeIn();
    ApplyOpacity();
}

void DialogControl::ApplyFont() {
    if (!gm || !Game(gm)->fonts || Game(gm)->fonts->mainFont.empty() || !root) return;
    std::vector<engine::View*> stack{root};
    while (!stack.empty()) {
        engine::View* v = stack.back();
        stack.pop_back();
        if (auto* t = dynamic_cast<engine::TextView*>(v)) t->font = Game(gm)->fonts->mainFont;
        for (const auto& c : v->children()) stack.push_back(c.get());
    }
}

void DialogControl::ApplyOpacity() {
    if (canvas) {
        canvas->alpha = fade_.alpha;
        // Buttons answer only while the dialog is coming or shown, not while it leaves.
        canvas->interactable = !fade_.inFadeOut;
    }
    if (blocker) blocker->color = engine::Color{0, 0, 0, 0.45f * fade_.alpha};
}

void DialogControl::Hide() {
    StopAllCoroutines();
    HideNow();
}

void DialogControl::HideNow() {
    closing_ = 0;
    fade_.StopFades();
    fade_.alpha = 0;
    ApplyOpacity();
    if (root) root->SetActive(false);
    current.reset();
}

bool DialogControl::IsOpen() const { return current.has_value() || (root && root->activeSelf()); }

void DialogControl::OnBackKey() {
    if (!IsOpen() || fade_.inFadeOut) return;  // already leaving
    if (victoryShown()) {
        OnNewGameClick();
        return;
    }
    switch (backAction_) {
        case BackAction::Cancel:
            OnCancelClick();
            break;
        case BackAction::Continue:
            OnContinueClick();
            break;
        case BackAction::Ok:
            OnOkClick();
            break;
    }
}

void DialogControl::Update() {
    auto* rt = engine::Runtime::Instance();
    if (!rt || !root || !root->activeSelf()) return;
    fade_.fadeSpeed = fadeSpeed;
    // Real time: a dialog fades even while the game's time stands still.
    if (fade_.Step(rt->time().unscaledDeltaTime)) ApplyOpacity();
}

void DialogControl::CloseWithFade(double seconds, std::function<void()> then) {
    if (closing_) return;  // already leaving: a second press changes nothing
    fade_.StartFadeOut();
    ApplyOpacity();
    closing_ = StartCoroutine(CloseAfter(seconds, std::move(then)));
}

engine::Routine DialogControl::CloseAfter(double seconds, std::function<void()> then) {
    co_await engine::RealSeconds(seconds);
    HideNow();  // not Hide: that would stop this very routine
    if (then) then();
}

// ================================================================== button actions

void DialogControl::Answer(bool isOk) {
    IDialogResult* source = requestSource;
    Hide();
    if (!source) return;
    try {
        source->ReturnDialogResult(isOk);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Dialog.OnOkClick]  error = ") + e.what());
    } catch (...) {
        engine::Log::Error("[Dialog.OnOkClick]  error = unknown failure");
    }
}

void DialogControl::OnOkClick() { Answer(true); }

void DialogControl::OnCancelClick() { Answer(false); }

void DialogControl::OnNewGameClick() {
    if (closing_) return;
    CustomEvent(gm ? Game(gm)->analyticsManager : nullptr, "NewGameFromEndDialog");
    if (!board) {
        CloseWithFade(kNewGameClose);
        return;
    }
    // The table is dealt anew under the screen's shade, once the dialog is gone.
    if (auto* shade = gm->GetCurAnimation()) shade->FadeInFadeOutPanel(kNewGameClose);
    CloseWithFade(kNewGameClose, [table = board] { table->PrepareBoard(); });
}

void DialogControl::OnContinueClick() { CloseWithFade(kContinueClose); }

void DialogControl::OnPromoClick() {
    if (gm && gm->appReviewManager) gm->appReviewManager->OnAppReviewClick();
    OnNewGameClick();
}

void DialogControl::OnExitGameClick() {
    // The table built again keeps its way back.
    if (gm && gm->loader) gm->loader->LoadScene("Board", gm->loader->SceneParameters());
}

void DialogControl::OnRedealClick() {
    Hide();
    if (board) board->RestartConfirm();
}

}  // namespace Spider
