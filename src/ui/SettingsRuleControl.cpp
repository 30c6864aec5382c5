#include "ui/SettingsRuleControl.h"

#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "deals/DealOfTheDay.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "gallery/GalleryPanel.h"
#include "game/GameManagerSPDR.h"
#include "progress/Player.h"
#include "settings/ColorManager.h"
#include "settings/KeySPDR.h"
#include "sound/SoundManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogControl.h"
#include "ui/DialogResult.h"
#include "ui/SettingsOptionPanel.h"
#include "ui/SettingsPanel.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

// The seconds of black before a page of the screen changes.
constexpr double kPageFade = 0.2;

void FadeToBlack(core::GameManager* gm) {
    if (gm && gm->GetCurAnimation()) gm->GetCurAnimation()->SetTrigger("ToBlack");
}

bool SceneExists(const std::string& name) {
    auto* rt = engine::Runtime::Instance();
    return rt && rt->scenes().Has(name);
}

}  // namespace

// ------------------------------------------------------------------ every row

RuleControl::~RuleControl() {
    // The game manager outlives every scene, but not the end of the run.
    if (events_ && gm && gm == core::GameManager::instance) {
        events_->languageChanged.Remove(languageHandle_);
        events_->colorSchemeChanged.Remove(schemeHandle_);
    }
}

void RuleControl::Set(const Option& o) {
    SetGameManagerLink();
    option = o;
    if (!events_ && gm && gm->eventManager) {
        events_ = gm->eventManager;
        languageHandle_ = events_->languageChanged.Add([this] { ShowRule(); });
        schemeHandle_ = events_->colorSchemeChanged.Add([this] { ShowRule(); });
    }
    if (button) button->onClick.Add([this] { OnClick(); });
}

struct RuleControl::DailyDealAnswer : IDialogResult {
    RuleControl* row = nullptr;
    std::function<void()> change;
    void ReturnDialogResult(bool isOk) override {
        if (!isOk || !change) return;
        row->dailyDealGivenUp_ = true;
        change();
        row->dailyDealGivenUp_ = false;
    }
};

bool RuleControl::AskBeforeGivingUpTheDailyDeal(const std::function<void()>& change) {
    if (!option.isSaveEffected || dailyDealGivenUp_ || !DealOfTheDay::OnTable()) return false;
    DialogControl* dialog = panel ? panel->dialog : nullptr;
    if (!dialog) return false;
    if (!dailyDealAnswer_) dailyDealAnswer_ = std::make_shared<DailyDealAnswer>();
    dailyDealAnswer_->row = this;
    dailyDealAnswer_->change = change;
    dialog->ShowQuestion(Phrase("DailyDeal_MenuButton"), Phrase("Settings_GiveUpDailyDeal"),
                         dailyDealAnswer_.get());
    return true;
}

void RuleControl::CheckIsSaveEffected() {
    if (!option.isSaveEffected) return;
    for (const char* rule : {"0", "1", "2"})
        PlayerPrefs::SetString(std::string("_currentDealID_") + rule, "");
}

std::string RuleControl::Phrase(const std::string& key) const { return Spider::Phrase(key); }

engine::Color RuleControl::OptionColor() const {
    if (gm && Game(gm)->colorManager) return Game(gm)->colorManager->GetOptionColor();
    return engine::Color::White();
}

// ------------------------------------------------------------------ heading

void RuleControl_Header::ShowRule() {
    if (!text) return;
    text->color = OptionColor();
    text->text = "<b>" + Phrase(option.key) + "</b>";
}

// ------------------------------------------------------------------ flag

void RuleControl_Boolean::ShowRule() {
    if (!text) return;
    text->color = OptionColor();
    const bool on = PlayerPrefs::GetInt(option.key) != 0;
    std::string mark = on ? kOnMark : kOffMark;
    if (gm && Game(gm)->colorManager)
        mark = on ? Game(gm)->colorManager->GetTrueTextWrap(mark)
                  : Game(gm)->colorManager->GetFalseTextWrap(mark);
    text->text = TextForms::Labelled(Phrase(option.key), mark);
}

void RuleControl_Boolean::OnClick() {
    if (AskBeforeGivingUpTheDailyDeal([this] { OnClick(); })) return;
    const bool on = PlayerPrefs::GetInt(option.key) != 0;
    PlayerPrefs::SetInt(option.key, on ? 0 : 1);
    if (option.key == KeySPDR::_LeftHand) {
        // The whole screen is laid out for the other hand.
        if (gm) gm->SetMainHand();
        StartCoroutine(ReloadForHand());
        return;
    }
    if (option.key == KeySPDR::_Sound && gm && Game(gm)->soundManager)
        Game(gm)->soundManager->RefreshSettings();
    if (option.key == KeySPDR::_PowerSavings && gm) gm->SetFrameRate(true);
    ShowRule();
}

engine::Routine RuleControl_Boolean::ReloadForHand() {
    FadeToBlack(gm);
    co_await engine::Seconds(kPageFade);
    if (panel) panel->Reload();
}

// ------------------------------------------------------------------ choice

std::string RuleControl_Option::ValueText() const {
    const std::string& key = option.key;
    if (key == KeySPDR::_CardSorting) {
        // The sorting of a hand of cards, in words: suits first, then ranks.
        std::string s;
        if (PlayerPrefs::GetInt(KeySPDR::_SuitSorting) != 0) s = Phrase(KeySPDR::_SuitSorting0);
        const int rank = PlayerPrefs::GetInt(KeySPDR::_RankSorting);
        if (rank != 2) s += (s.empty() ? "" : ", ") + Phrase(KeySPDR::_RankSorting + std::to_string(rank));
        return s.empty() ? Phrase(KeySPDR::_RankSorting2) : s;
    }
    switch (option.type) {
        case OptionType::Number:
            return std::to_string(PlayerPrefs::GetInt(key));
        case OptionType::Chars:
            return PlayerPrefs::GetString(key + "Value");
        default:
            return Phrase(key + std::to_string(PlayerPrefs::GetInt(key)));
    }
}

void RuleControl_Option::ShowRule() {
    if (!text) return;
    text->color = OptionColor();
    text->text = TextForms::Labelled(Phrase(option.key), "<b>" + ValueText() + "</b>");
}

void RuleControl_Option::OnClick() {
    if (AskBeforeGivingUpTheDailyDeal([this] { OnClick(); })) return;
    if (option.type == OptionType::Number || option.type == OptionType::Chars || option.isExtended) {
        StartCoroutine(OpenList());
    } else {
        const int v = PlayerPrefs::GetInt(option.key);
        const int n = PlayerPrefs::GetInt(option.key + "N");
        PlayerPrefs::SetInt(option.key, v + 1 < n ? v + 1 : 0);
    }
    // Opening the list is enough to discard the saved games, whatever is chosen.
    CheckIsSaveEffected();
    ShowRule();
}

engine::Routine RuleControl_Option::OpenList() {
    FadeToBlack(gm);
    co_await engine::Seconds(kPageFade);
    if (!panel || !panel->optionPanel) co_return;
    panel->optionPanel->ShowList(option);
    if (panel->view()) panel->view()->SetActive(false);
}

// ------------------------------------------------------------------ picture

std::string Gallary_Option::PreviewPicture() const {
    if (!gm || !Game(gm)->contentManager) return "";
    const ContentDeliveryManager& c = *Game(gm)->contentManager;
    const int i = PlayerPrefs::GetInt(option.key);
    if (option.key == KeySPDR::_Back) return c.GetBacksCount() > 0 ? c.GetCardBackSprite() : "";
    if (option.key == KeySPDR::_Deck) {
        if (c.GetDecksCount() == 0) return "";
        return c.GetDeckSprite(c.GetChosenDeckIndex()).value_or("");
    }
    if (option.key == KeySPDR::_Background && i >= 0 && i < c.GetBackgroundsCount())
        return c.GetBackgroundSprite(i);
    return "";
}

void Gallary_Option::ShowRule() {
    if (text) {
        text->color = OptionColor();
        text->text = Phrase(option.key) + " ";
    }
    if (value) {
        value->color = OptionColor();
        value->text = "<b>></b>";
    }
    if (preview) {
        preview->picture = PreviewPicture();
        preview->SetActive(!preview->picture.empty());
    }
}

void Gallary_Option::OnClick() {
    if (SceneExists("Gallery")) {
        StartCoroutine(OpenGallery());
        return;
    }
    PickNext();
    ShowRule();
}

engine::Routine Gallary_Option::OpenGallery() {
    FadeToBlack(gm);
    co_await engine::Seconds(kPageFade);
    // The gallery opens on the kind of picture this row is about and comes back here.
    if (gm && gm->loader) gm->loader->SceneParameters().SubMenuState = option.key;
    GallaryPanel::request.key = option.key;
    GallaryPanel::request.returnScene = "Settings";
    if (panel) panel->Leave("Gallery");
}

void Gallary_Option::PickNext() {
    if (!gm || !Game(gm)->contentManager) return;
    const ContentDeliveryManager& c = *Game(gm)->contentManager;
    const bool back = option.key == KeySPDR::_Back, deck = option.key == KeySPDR::_Deck;
    const int n = back ? c.GetBacksCount() : deck ? c.GetDecksCount() : c.GetBackgroundsCount();
    if (n <= 0) return;
    const auto type = back ? ContentType::BACK : deck ? ContentType::DECK : ContentType::BACKGROUND;
    const int level = Game(gm)->player ? Game(gm)->player->Level() : 0;
    const int current = PlayerPrefs::GetInt(option.key);
    for (int step = 1; step <= n; ++step) {
        const int i = ((current + step) % n + n) % n;
        if (c.GetContentRequiredLevel(type, i) > level) continue;  // not earned yet
        // The Russian deck goes with the Russian texts only.
        if (deck && c.GetDeck(i).isRussian && PlayerPrefs::GetInt(KeySPDR::_Language) != 1) continue;
        if (option.key == KeySPDR::_Background) {
            Game(gm)->contentManager->SetBackground(i);
            gm->isDark = c.GetBackgroundIsDark(i);
            if (gm->eventManager) gm->eventManager->ColorSchemeChangeAnnounce();
        } else {
            PlayerPrefs::SetInt(option.key, i);
        }
        return;
    }
}

}  // namespace Spider
