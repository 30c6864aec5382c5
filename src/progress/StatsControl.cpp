#include "progress/StatsControl.h"

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "progress/Indicator.h"
#include "progress/StatisticKey.h"
#include "settings/ColorManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"

namespace Spider {

StatsControl::~StatsControl() {
    if (language_) language_->Remove(languageHandle_);
    if (colors_) colors_->Remove(colorsHandle_);
}

void StatsControl::Set(const StatisticOption& line) {
    SetGameManagerLink();
    option = line;
    Listen();
    Show();
}

void StatsControl::Listen() {
    if (language_ || !gm || !gm->eventManager) return;
    language_ = &gm->eventManager->languageChanged;
    colors_ = &gm->eventManager->colorSchemeChanged;
    languageHandle_ = language_->Add([this] { Show(); });
    colorsHandle_ = colors_->Add([this] { Show(); });
}

std::string StatsControl::Phrase(const std::string& key) const { return Spider::Phrase(key); }

engine::Color StatsControl::OptionColor() const {
    return gm && Game(gm)->colorManager ? Game(gm)->colorManager->GetOptionColor() : engine::Color::White();
}

// ---- value rows ----

int StatsControl_Char::WinPercent(int played, int won) {
    if (played == 0 || won == 0) return 0;
    // Whole numbers throughout, so that a half is seen as exactly a half.
    const long long scaled = 100LL * won;
    long long p = scaled / played;
    const long long twiceRest = 2 * (scaled % played);
    if (twiceRest > played || (twiceRest == played && p % 2 != 0)) ++p;
    return static_cast<int>(p);
}

std::string StatsControl_Char::ValueText(const std::string& key, int v, int played, int won,
                                         const engine::Color& on, const engine::Color& off) {
    const bool isTime =
        key == StatisticKey::_StatisticsBestTime || key == StatisticKey::_StatisticsAverageTime;
    // The times are those of games won: a rule never won has none, and shows
    // the dash in the off colour rather than a time of 0:00.
    if (isTime && won <= 0) return ColorManager::Wrap(off, TextForms::NoValue());
    const std::string s = isTime ? Indicator::GetFormatTime(v) : std::to_string(v);
    // A statistic that is still nothing shows a plain 0 in the off colour.
    if (s.empty() || s == "0") return ColorManager::Wrap(off, "0");
    std::string suffix;
    if (key == StatisticKey::_StatisticsGamesWon)
        suffix = " (" + TextForms::Percent(WinPercent(played, v)) + ")";
    return ColorManager::Wrap(on, s + suffix);
}

void StatsControl_Char::Show() {
    if (caption) {
        caption->color = OptionColor();
        caption->text = "   " + Phrase(option.key) + TextForms::LabelSeparator();
    }
    if (!value) return;
    const int played =
        option.key == StatisticKey::_StatisticsGamesWon
            ? core::PlayerPrefs::GetInt(std::string(StatisticKey::_StatisticsGamesPlayed) + option.nOption, 0)
            : 0;
    const int won =
        core::PlayerPrefs::GetInt(std::string(StatisticKey::_StatisticsGamesWon) + option.nOption, 0);
    const ColorManager* colors = gm ? Game(gm)->colorManager : nullptr;
    const ColorManager fallback;
    if (!colors) colors = &fallback;
    value->text = ValueText(option.key, option.GetValue(), played, won, colors->GetTrueColor(),
                            colors->GetFalseColor());
}

// ---- headings ----

void StatsControl_Header::Show() {
    if (!caption) return;
    caption->color = OptionColor();
    caption->text = "<b>" + Phrase(std::string(StatisticKey::_StatisticsRule) + option.nOption) + "</b>";
}

}  // namespace Spider
