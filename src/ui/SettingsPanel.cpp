#include "ui/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gallery/ContentDeliveryManager.h"
#include "game/GameManagerSPDR.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "settings/ColorManager.h"
#include "settings/KeySPDR.h"
#include "settings/SettingsManagerSPDR.h"
#include "sound/SoundManager.h"
#include "spider/BoardSPDR.h"
#include "text/FontsManager.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/SettingsOptionPanel.h"
#include "ui/SettingsRuleControl.h"

namespace Spider {

using core::PlayerPrefs;
using engine::ButtonView;

namespace {

constexpr double kPageFade = 0.2;
const char* const kRules[] = {"0", "1", "2"};

void ClearCurrentDeals() {
    for (const char* rule : kRules) PlayerPrefs::SetString(std::string("_currentDealID_") + rule, "");
}

engine::ImageView* IconOf(ButtonView* b) {
    return b ? dynamic_cast<engine::ImageView*>(b->FindChild("Icon")) : nullptr;
}

}  // namespace

SettingsPanel::~SettingsPanel() {
    auto* g = core::GameManager::instance;
    if (!g || g != gm) return;  // the run is over: nothing to leave behind
    if (events_) {
        events_->settingsOpened.Remove(openHandle_);
        events_->settingsClosed.Remove(closeHandle_);
        events_->colorSchemeChanged.Remove(schemeHandle_);
    }
    if (Game(g)->settingsManager && Game(g)->settingsManager->panel == this)
        Game(g)->settingsManager->panel = nullptr;
}

void SettingsPanel::Start() {
    Initialize();
    Enable();
}

void SettingsPanel::Initialize() {
    const bool first = !isInitialized;
    dialogControl = dialog;
    PanelControl::Initialize();
    if (!first) return;
    builtPortrait_ = gm && gm->isPortrait;
    if (!gm) return;
    if (Game(gm)->settingsManager) Game(gm)->settingsManager->panel = this;
    // The texts follow the background the player chose.
    if (Game(gm)->contentManager) {
        const int bg = PlayerPrefs::GetInt(KeySPDR::_Background);
        if (bg >= 0 && bg < Game(gm)->contentManager->GetBackgroundsCount())
            gm->isDark = Game(gm)->contentManager->GetBackgroundIsDark(bg);
        const std::string square = Game(gm)->contentManager->GetSquareBtnSprite();
        for (ButtonView* b :
             {btnExit, btnResetSettings, btnCommonSettings, btnBoardSettings, btnGameSettings})
            if (b) b->picture = square;
        if (auto* icon = IconOf(btnExit))
            icon->picture = Game(gm)->contentManager->GetBtnSpriteByName("Exit").value_or("");
        if (auto* icon = IconOf(btnResetSettings))
            icon->picture = Game(gm)->contentManager->GetBtnSpriteByName("Reset").value_or("");
    }
    if (btnExit) btnExit->onClick.Add([this] { EscapePressed(); });
    if (btnResetSettings) btnResetSettings->onClick.Add([this] { onResetSettingsPressed(); });
    if (scrollRect)
        scrollRect->onValueChanged.Add([this](engine::Vec2) { ScrollRectChanged(NormalizedY()); });
    if (gm->eventManager) {
        events_ = gm->eventManager;
        closeHandle_ = events_->settingsClosed.Add([this] { OnPanelClose(); });
        openHandle_ = events_->settingsOpened.Add([this] { OnPanelOpen(); });
        schemeHandle_ = events_->colorSchemeChanged.Add([this] {
            SetMarkerColor();
            ApplyScheme();
        });
    }
}

void SettingsPanel::Enable() {
    PanelControl::Enable();
    closed_ = false;
    if (events_)
        events_->SettingsOpenAnnounce();
    else
        OnPanelOpen();
}

void SettingsPanel::Disable() {
    PanelControl::Disable();
    Close();
}

void SettingsPanel::Close() {
    if (closed_) return;
    closed_ = true;
    if (events_)
        events_->SettingsCloseAnnounce();
    else
        OnPanelClose();
}

void SettingsPanel::Leave(const std::string& scene) {
    Close();
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    // The settings shown again, or the gallery that comes back to them, keep
    // the way back of the settings screen.
    if (g && g->loader) g->loader->LoadScene(scene, g->loader->SceneParameters());
}

void SettingsPanel::EscapePressed() {
    Close();
    PanelControl::EscapePressed();
}

// ------------------------------------------------------------------ opening and closing

void SettingsPanel::OnPanelOpen() {
    try {
        settingsOldValues.clear();
        settings = gm && Game(gm)->settingsManager ? Game(gm)->settingsManager->Get() : std::vector<Option>{};
        for (const Option& o : settings)
            settingsOldValues[o.key] = std::to_string(PlayerPrefs::GetInt(o.key, 0));
        openedRule_ = std::to_string(PlayerPrefs::GetInt(KeySPDR::_Rule, 0));
        hadGame_ = !PlayerPrefs::GetString("_currentDealID_" + openedRule_).empty();
        ShowPanel();
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("[SettingsPanelOpen] error = ") + e.what());
    }
}

void SettingsPanel::OnPanelClose() {
    try {
        for (const Option& o : settings) {
            const std::string now = std::to_string(PlayerPrefs::GetInt(o.key, 0));
            const auto old = settingsOldValues.find(o.key);
            if (old == settingsOldValues.end() || old->second == now) continue;
            engine::Log::Info("[SettingsChange] " + o.key + " " + old->second + " -> " + now);
            if (auto* a = AnalyticsManager::Of(gm)) a->SettingsChange(o.key, old->second, now);
            if (o.isSaveEffected && !wasResetSettings) {
                EndCurrentGame();
                break;
            }
        }
    } catch (const std::exception& e) {
        if (gm) gm->Report("[Settings.OnPanelClose]", e.what(), core::LogError);
    }
}

void SettingsPanel::EndCurrentGame() {
    // The table is its own screen: while the settings are shown there is
    // seldom a live board, so the game left on it is ended in the store the way
    // the board ends a game that is neither won nor counted.
    if (gm && Game(gm)->board) {
        Game(gm)->board->EndGame(false, false);
        return;
    }
    if (!hadGame_) return;  // no game was under way
    PlayerPrefs::SetInt("_StatisticsCurrentWinningStreak" + openedRule_, 0);
    PlayerPrefs::SetString("_currentDealID_" + openedRule_, "");
}

// ------------------------------------------------------------------ rows

void SettingsPanel::ShowPanel() {
    if (!contentTransform) return;
    rows.clear();
    while (!contentTransform->children().empty()) contentTransform->children().back()->Destroy();
    SettingsHeadersPositions.clear();
    contentHeight = 0;
    RuleControl* last = nullptr;
    for (const Option& o : settings) {
        if (o.type == OptionType::LinkedOption || !rowTemplate) continue;
        RowViews v = rowTemplate(contentTransform, o);
        if (!v.row) continue;
        RuleControl* rule = nullptr;
        switch (o.type) {
            case OptionType::Header:
                SettingsHeadersPositions[o.key] = contentHeight;
                rule = v.row->AddComponent<RuleControl_Header>();
                break;
            case OptionType::Boolean:
                rule = v.row->AddComponent<RuleControl_Boolean>();
                break;
            case OptionType::Gallery: {
                auto* g = v.row->AddComponent<Gallary_Option>();
                g->value = v.value;
                g->preview = v.preview;
                rule = g;
                break;
            }
            default:
                rule = v.row->AddComponent<RuleControl_Option>();
                break;
        }
        rule->text = v.text;
        rule->button = v.button;
        rule->divider = v.divider;
        rule->panel = this;
        rule->Set(o);
        rule->ShowRule();
        rows.push_back(rule);
        last = rule;
        SetObject(v.row);
    }
    if (last && last->divider) last->divider->SetActive(false);
    contentTransform->rect.sizeDelta.y = contentHeight;
    FitScrollView();
    if (scrollRect) scrollRect->SetNormalizedPosition({0, 0});  // the top
    SetControllButtons();
    ApplyScheme();
    if (gm && Game(gm)->fonts) Game(gm)->fonts->SetMainFontForAllObjects(view());
}

void SettingsPanel::SetObject(engine::View* row) {
    if (row->parent() != contentTransform) row->SetParent(contentTransform);
    row->rect.anchorMin = {0, 1};
    row->rect.anchorMax = {1, 1};
    row->rect.pivot = {0.5f, 1};
    row->rect.scale = {1, 1};
    row->rect.sizeDelta = {0, RULE_HEIGHT};
    row->rect.anchoredPosition = {0, -contentHeight};
    contentHeight += RULE_HEIGHT;
}

RuleControl* SettingsPanel::Row(const std::string& key) const {
    for (RuleControl* r : rows)
        if (r->option.key == key) return r;
    return nullptr;
}

void SettingsPanel::ApplyScheme() {
    if (!scrollRect) return;
    const bool dark = gm && gm->isDark;
    scrollRect->color = dark ? engine::Color{0, 0, 0, 0.5f} : engine::Color{1, 1, 1, 0.72f};
}

// ------------------------------------------------------------------ sections

std::vector<ButtonView*> SettingsPanel::SectionButtons() const {
    if (gm && gm->isPortrait) return {btnCommonSettings, btnBoardSettings, btnGameSettings};
    return {btnGameSettings, btnBoardSettings, btnCommonSettings};
}

void SettingsPanel::SetControllButtons() {
    const std::vector<ButtonView*> order = SectionButtons();
    ResetMarkersColor();
    size_t i = 0;
    for (const Option& o : settings) {
        if (o.type != OptionType::Header || i >= order.size()) continue;
        ButtonView* b = order[i++];
        if (!b) continue;
        if (auto h = sectionHandles_.find(b); h != sectionHandles_.end()) b->onClick.Remove(h->second);
        const std::string key = o.key;
        void (SettingsPanel::*handler)() =
            key == KeySPDR::_SettingsCommon  ? &SettingsPanel::onCommonSettingsPressed
            : key == KeySPDR::_SettingsBoard ? &SettingsPanel::onBoardSettingsPressed
                                             : &SettingsPanel::onGameSettingsPressed;
        sectionHandles_[b] = b->onClick.Add([this, handler] { (this->*handler)(); });
        b->name = key;
        if (auto* icon = IconOf(b); icon && gm && Game(gm)->contentManager)
            icon->picture = Game(gm)->contentManager->GetBtnSpriteByName(key).value_or("");
        if (auto* caption = dynamic_cast<engine::TextView*>(b->FindChild("Caption"))) {
            auto* localized = caption->GetComponent<LocalizedText>();
            if (!localized) localized = caption->AddComponent<LocalizedText>(caption, key);
            localized->key = key;
            localized->Localize();
            // Under the section button: on the bar in portrait, on the table at the side in landscape.
            caption->color = gm && gm->isPortrait           ? engine::Color::White()
                             : gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetOptionColor()
                                                            : engine::Color::White();
        }
    }
    if (!order.empty()) Mark(order.front());
}

void SettingsPanel::ResetMarkersColor() {
    const engine::Color common =
        gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetBtnCommonColor() : engine::Color::White();
    for (ButtonView* b : {btnCommonSettings, btnBoardSettings, btnGameSettings})
        if (b) b->color = common;
}

void SettingsPanel::Mark(ButtonView* button) {
    ResetMarkersColor();
    if (button && gm && Game(gm)->colorManager) button->color = Game(gm)->colorManager->GetBtnSelectedColor();
}

void SettingsPanel::SetMarkerColor() { Mark(ButtonOf(KeySPDR::_SettingsBoard)); }

ButtonView* SettingsPanel::ButtonOf(const std::string& headingKey) const {
    for (ButtonView* b : {btnCommonSettings, btnBoardSettings, btnGameSettings})
        if (b && b->name == headingKey) return b;
    return nullptr;
}

ButtonView* SettingsPanel::MarkedButton() const {
    if (!gm || !Game(gm)->colorManager) return nullptr;
    const engine::Color selected = Game(gm)->colorManager->GetBtnSelectedColor();
    for (ButtonView* b : {btnCommonSettings, btnBoardSettings, btnGameSettings})
        if (b && b->color == selected) return b;
    return nullptr;
}

void SettingsPanel::onCommonSettingsPressed() {
    JumpTo(KeySPDR::_SettingsCommon, ButtonOf(KeySPDR::_SettingsCommon));
}
void SettingsPanel::onBoardSettingsPressed() {
    JumpTo(KeySPDR::_SettingsBoard, ButtonOf(KeySPDR::_SettingsBoard));
}
void SettingsPanel::onGameSettingsPressed() {
    JumpTo(KeySPDR::_SettingsGame, ButtonOf(KeySPDR::_SettingsGame));
}

void SettingsPanel::JumpTo(const std::string& headingKey, ButtonView* pressed) {
    const auto at = SettingsHeadersPositions.find(headingKey);
    if (at == SettingsHeadersPositions.end() || !contentTransform || !scrollRect) return;
    inScroll = true;
    Mark(pressed);
    FitScrollView();
    // The view cannot scroll past the end of the list, so the last section
    // is reached as far as the list goes.
    const float maxY = std::max(0.0f, contentTransform->rect.sizeDelta.y - scrollRect->rect.sizeDelta.y);
    StartCoroutine(Jump(std::clamp(at->second, 0.0f, maxY)));
}

engine::Routine SettingsPanel::Jump(float target) {
    const int id = ++jump_;
    for (;;) {
        if (id != jump_ || !contentTransform) co_return;  // a newer jump took over
        float& y = contentTransform->rect.anchoredPosition.y;
        if (std::fabs(target - y) <= kJumpStep) {
            co_await engine::NextFrame();
            if (id != jump_) co_return;
            contentTransform->rect.anchoredPosition.y = target;
            inScroll = false;
            co_return;
        }
        y += target > y ? kJumpStep : -kJumpStep;
        co_await engine::NextFrame();
    }
}

float SettingsPanel::ContentY() const {
    return contentTransform ? contentTransform->rect.anchoredPosition.y : 0;
}

float SettingsPanel::NormalizedY() const {
    // The scrolling view counts from the top; the marks count from the bottom.
    return scrollRect ? 1.0f - scrollRect->NormalizedPosition().y : 1.0f;
}

void SettingsPanel::ScrollRectChanged(float p) {
    if (inScroll) return;
    const float y = ContentY();
    auto near = [&](const char* key) {
        const auto at = SettingsHeadersPositions.find(key);
        return at != SettingsHeadersPositions.end() && std::fabs(y - at->second) <= kMarkDistance;
    };
    // In this order, the last match winning.
    const char* marked = nullptr;
    if (p < 0.002f || near(KeySPDR::_SettingsGame)) marked = KeySPDR::_SettingsGame;
    if (near(KeySPDR::_SettingsCommon)) marked = KeySPDR::_SettingsCommon;
    if (near(KeySPDR::_SettingsBoard) || (p > 0.05f && p < 0.3f)) marked = KeySPDR::_SettingsBoard;
    if (marked) Mark(ButtonOf(marked));
}

// ------------------------------------------------------------------ reset of all settings

void SettingsPanel::onResetSettingsPressed() {
    if (dialog) dialog->ResetSettings(this);
}

void SettingsPanel::ReturnDialogResult(bool isOk) {
    if (isOk) StartCoroutine(ResetAll());
}

engine::Routine SettingsPanel::ResetAll() {
    if (gm && gm->GetCurAnimation()) gm->GetCurAnimation()->SetTrigger("ToBlack");
    co_await engine::Seconds(kPageFade);
    wasResetSettings = true;
    ClearCurrentDeals();
    if (gm) {
        if (Game(gm)->contentManager) Game(gm)->contentManager->SetDefaultBackground();
        if (Game(gm)->statisticsManager) Game(gm)->statisticsManager->ResetStatisticsAll();
        if (Game(gm)->settingsManager) Game(gm)->settingsManager->SetToDefaultSettings();
        if (Game(gm)->localizationManager) Game(gm)->localizationManager->Load();
        if (Game(gm)->soundManager) Game(gm)->soundManager->RefreshSettings();
        gm->SetOrientation();
        gm->SetMainHand();
        if (gm->eventManager) gm->eventManager->LanguageChangeAnnounce();
    }
    Reload();
}

// ------------------------------------------------------------------ every frame

void SettingsPanel::FitScrollView() {
    if (!scrollRect || !scrollArea || !contentTransform) return;
    const engine::Rect area = scrollArea->WorldRect();
    const engine::Vec2 scale = scrollArea->WorldScale();
    const engine::Vec2 size{area.Width() / (scale.x == 0 ? 1 : scale.x),
                            area.Height() / (scale.y == 0 ? 1 : scale.y)};
    scrollRect->rect.sizeDelta = size;
    contentTransform->rect.sizeDelta.x = size.x;
}

void SettingsPanel::ScrollBy(float dy) {
    if (!contentTransform || !scrollRect) return;
    ++jump_;  // the player's own scrolling ends a jump
    inScroll = false;
    const float maxY = std::max(0.0f, contentTransform->rect.sizeDelta.y - scrollRect->rect.sizeDelta.y);
    contentTransform->rect.anchoredPosition.y =
        std::clamp(contentTransform->rect.anchoredPosition.y + dy, 0.0f, maxY);
    ScrollRectChanged(NormalizedY());
}

void SettingsPanel::Update() {
    // A window turned to the other shape gets the screen laid out for it.
    if (gm && gm->isPortrait != builtPortrait_ && !closed_) {
        builtPortrait_ = gm->isPortrait;
        Reload();
        return;
    }
    FitScrollView();
    PanelControl::Update();
    auto* rt = engine::Runtime::Instance();
    if (!rt || closed_ || (dialog && dialog->IsOpen())) return;
    const auto& input = rt->input();
    const float page = scrollRect ? scrollRect->rect.sizeDelta.y - RULE_HEIGHT : 0;
    // Up and Down move the keyboard focus over the rows, which scrolls them into sight.
    if (input.KeyPressed("PageDown")) ScrollBy(page);
    if (input.KeyPressed("PageUp")) ScrollBy(-page);
    if (input.KeyPressed("End")) ScrollBy(contentHeight);
    if (input.KeyPressed("Home")) ScrollBy(-contentHeight);
}

}  // namespace Spider
