#include "progress/GameIndicators.h"

#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Widgets.h"
#include "progress/Indicator.h"
#include "settings/KeySPDR.h"

namespace Spider {

namespace {

void SetVisible(core::GameComponent* c, bool visible) {
    if (c && c->view()) c->view()->SetActive(visible);
}

}  // namespace

std::vector<Indicator*> GameIndicators::All() const {
    std::vector<Indicator*> all;
    for (Indicator* i : {timer, points, moves})
        if (i) all.push_back(i);
    return all;
}

void GameIndicators::Initialize() {
    if (!gm) SetGameManagerLink();
    core::Guard(gm ? gm->errorReporter : nullptr, "[Indicators Init]", core::LogError, [&] {
        for (Indicator* i : All()) i->Init();
        Show();
    });
}

void GameIndicators::ResetAll() {
    core::GuardLog("[ResetAll] e = ", [&] {
        for (Indicator* i : All()) i->Reset();
    });
}

void GameIndicators::SaveAllIndicatorsToPrefs(const std::string& rule) {
    core::GuardLog("[LoadIndicators] e = ", [&] {
        for (Indicator* i : All()) i->SaveToPrefs(rule);
    });
}

void GameIndicators::LoadAllIndicatorsfromPrefs(const std::string& rule) {
    core::GuardLog("[LoadIndicators] e = ", [&] {
        for (Indicator* i : All()) i->LoadFromPrefs(rule);
    });
}

void GameIndicators::Show() {
    activeIndicators.clear();
    const std::pair<Indicator*, const char*> counters[] = {
        {timer, KeySPDR::_IsTimerEnablied},
        {points, KeySPDR::_IsPointsEnablied},
        {moves, KeySPDR::_IsMovesEnabled},
    };
    for (const auto& [indicator, setting] : counters) {
        if (!indicator) continue;
        const bool on = core::PlayerPrefs::GetInt(setting) == 1;
        SetVisible(indicator, on);
        if (on) activeIndicators.push_back(indicator);
    }
    if (IsEnabled()) {
        SetVisible(this, true);
        SetPosition();
    } else {
        SetVisible(this, false);
    }
}

bool GameIndicators::IsEnabled() const {
    return core::PlayerPrefs::GetBool(KeySPDR::_ShowIndicators, false) && !activeIndicators.empty();
}

void GameIndicators::SetPosition() {
    const bool portrait = gm && gm->isPortrait;
    const float n = static_cast<float>(activeIndicators.size());
    for (size_t i = 0; i < activeIndicators.size(); ++i) {
        engine::View* v = activeIndicators[i]->view();
        if (!v) continue;
        const float a = 0.5f / n + static_cast<float>(i) / n;
        const engine::Vec2 anchor = portrait ? engine::Vec2{a, 0.5f} : engine::Vec2{0.5f, a};
        v->rect.anchorMin = v->rect.anchorMax = anchor;
        v->rect.anchoredPosition = {0, 0};
        // Side by side, each takes its share of the row, a little apart.
        v->rect.sizeDelta.x = portrait && view() ? view()->rect.sizeDelta.x / n - 4 : 130.0f;
        if (engine::TextView* text = activeIndicators[i]->displayFiled) {
            text->hAlign = portrait ? engine::HAlign::Center : engine::HAlign::Left;
            text->vAlign = engine::VAlign::Middle;
        }
    }
}

}  // namespace Spider
