#include "progress/StatisticsManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Strings.h"
#include "progress/GameIndicators.h"
#include "progress/Indicator.h"
#include "progress/StatisticKey.h"
#include "settings/KeySPDR.h"

namespace Spider {

using core::PlayerPrefs;
using K = StatisticKey;

namespace {

using engine::Split;

int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

void StatisticsManager::Initialize() {
    SetGameManagerLink();
    {
        // A first run creates every listed key: one commit, not one write each.
        core::PreferenceBatch batch(PlayerPrefs::Store());
        Get(false);
        batch.Commit();
    }
    AdvanceLoadingBar();
}

void StatisticsManager::AdvanceLoadingBar() {
    if (gm && gm->loader) gm->loader->incrementSliderEvent.Invoke();
}

const std::vector<StatisticOption>& StatisticsManager::Get(bool /*isForReset*/) {
    options.clear();
    const bool timer = PlayerPrefs::GetBool(KeySPDR::_IsTimerEnablied);
    const bool points = PlayerPrefs::GetBool(KeySPDR::_IsPointsEnablied);
    for (const std::string& r : ruleList) {
        auto line = [&](const char* key) { options.emplace_back(key, StatisticOptionType::Chars, r); };
        options.emplace_back(K::_StatisticsRule, StatisticOptionType::Header, r);
        line(K::_StatisticsGamesPlayed);
        line(K::_StatisticsGamesWon);
        if (timer) {
            line(K::_StatisticsBestTime);
            line(K::_StatisticsAverageTime);
        }
        line(K::_StatisticsLeastMoves);
        line(K::_StatisticsAverageMoves);
        if (points) line(K::_StatisticsBestPoints);
        line(K::_StatisticsCurrentWinningStreak);
        line(K::_StatisticsLongestWinningStreak);
    }
    return options;
}

void StatisticsManager::AddGamePlayed(const std::string& rule) {
    IncrStatistic(K::_StatisticsGamesPlayed, rule, 1);
}

void StatisticsManager::SaveStatistics(const std::string& rule, const GameIndicators* indicators) {
    const int moves = indicators && indicators->moves ? indicators->moves->getIntValue() : 0;
    const int seconds = indicators && indicators->timer ? indicators->timer->secondsP : 0;
    const int points = indicators && indicators->points ? indicators->points->getIntValue() : 0;
    SaveStatistics(rule, moves, seconds, points);
}

void StatisticsManager::SaveStatistics(const std::string& rule, int moves, int seconds, int points) {
    auto get = [&](const char* key, int def) { return PlayerPrefs::GetInt(key + rule, def); };
    auto set = [&](const char* key, int value) { PlayerPrefs::SetInt(key + rule, value); };
    // One won game is one commit: a crash never leaves it half counted.
    core::PreferenceBatch batch(PlayerPrefs::Store());
    const int leastMoves = get(K::_StatisticsLeastMoves, 100000);
    const int bestTime = get(K::_StatisticsBestTime, 100000);
    const int streak = get(K::_StatisticsCurrentWinningStreak, 0);
    const int longest = get(K::_StatisticsLongestWinningStreak, 0);
    const int totalTime = get(K::_StatisticsTotalTime, 0);
    const int totalMoves = get(K::_StatisticsTotalMoves, 0);
    const int bestPoints = get(K::_StatisticsBestPoints, 0);

    // 0 means no won game yet; a tie keeps the best value.
    if (leastMoves == 0 || moves < leastMoves) set(K::_StatisticsLeastMoves, moves);
    if (bestTime == 0 || seconds < bestTime) set(K::_StatisticsBestTime, seconds);
    const int won = Saturate(static_cast<int64_t>(get(K::_StatisticsGamesWon, 0)) + 1);
    set(K::_StatisticsGamesWon, won);
    const int nextStreak = Saturate(static_cast<int64_t>(streak) + 1);
    set(K::_StatisticsCurrentWinningStreak, nextStreak);
    if (longest < nextStreak) set(K::_StatisticsLongestWinningStreak, nextStreak);

    // The totals saturate rather than wrap, so the averages stay meaningful.
    const int64_t sumMoves = static_cast<int64_t>(totalMoves) + moves;
    const int64_t sumTime = static_cast<int64_t>(totalTime) + seconds;
    set(K::_StatisticsTotalMoves, Saturate(sumMoves));
    set(K::_StatisticsTotalTime, Saturate(sumTime));
    const int averageMoves = won != 0 ? Saturate(sumMoves / won) : 0;
    const int averageTime = won != 0 ? Saturate(sumTime / won) : 0;
    if (bestPoints < points) set(K::_StatisticsBestPoints, points);
    set(K::_StatisticsAverageMoves, averageMoves);
    set(K::_StatisticsAverageTime, averageTime);
    batch.Commit();
}

void StatisticsManager::SaveShownGame(const std::string& rule) {
    core::PreferenceBatch batch(PlayerPrefs::Store());
    IncrStatistic(K::_StatisticsGamesShown, rule, 1);
    PlayerPrefs::SetInt(K::_StatisticsCurrentWinningStreak + rule, 0);
    batch.Commit();
}

void StatisticsManager::RecordGame(const std::string& rule, GameResult result,
                                   const GameIndicators* indicators) {
    GameRecord g;
    g.result = result;
    g.moves = indicators && indicators->moves ? std::max(0, indicators->moves->getIntValue()) : 0;
    g.seconds = indicators && indicators->timer ? std::max(0, indicators->timer->secondsP) : 0;
    g.points = indicators && indicators->points ? std::max(0, indicators->points->getIntValue()) : 0;
    RecordGame(rule, g);
}

void StatisticsManager::RecordGame(const std::string& rule, const GameRecord& game) {
    std::string damage;
    StatisticsHistory::Append(rule, game, &damage);
    ReportDamage(damage);
}

std::vector<GameRecord> StatisticsManager::History(const std::string& rule) {
    std::string damage;
    auto games = StatisticsHistory::Read(rule, &damage);
    ReportDamage(damage);
    return games;
}

void StatisticsManager::ReportDamage(const std::string& damage) {
    if (damage.empty()) return;
    if (gm)
        gm->Report("[StatisticsHistory]", damage, core::LogWarning);
    else
        engine::Log::Warning("[StatisticsHistory] " + damage);
}

void StatisticsManager::IncrStatistic(const std::string& key, const std::string& rule, int asset) {
    PlayerPrefs::SetInt(key + rule,
                        Saturate(static_cast<int64_t>(PlayerPrefs::GetInt(key + rule, 0)) + asset));
}

int StatisticsManager::GetStatisticInt(const std::string& key, const std::string& rule,
                                       int defaultValue) const {
    return PlayerPrefs::GetInt(key + rule, defaultValue);
}

void StatisticsManager::SetStatistic(const std::string& key, const std::string& rule, int value) {
    PlayerPrefs::SetInt(key + rule, value);
}

BestResult StatisticsManager::GetBestResult(const std::string& rule) const {
    BestResult b;
    b.gamesWon = GetStatisticInt(K::_StatisticsGamesWon, rule, 0);
    b.bestPoints = GetStatisticInt(K::_StatisticsBestPoints, rule, 0);
    b.bestTime = GetStatisticInt(K::_StatisticsBestTime, rule, 0);
    b.leastMoves = GetStatisticInt(K::_StatisticsLeastMoves, rule, 0);
    return b;
}

void StatisticsManager::CheckValue(const std::string& key, int defaultValue) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, defaultValue);
}

void StatisticsManager::CheckStaticticValues(const std::string& key, int defaultValue, int nOption) {
    for (int i = 0; i < nOption; ++i) CheckValue(key + std::to_string(i), defaultValue);
}

void StatisticsManager::ResetOption(StatisticOption& option) {
    option.value = 0;
    PlayerPrefs::SetInt(option.StoredKey(), 0);
}

void StatisticsManager::ResetStatistics(const std::string& rule) {
    core::PreferenceBatch batch(PlayerPrefs::Store());
    Get(true);
    for (StatisticOption& o : options)
        if (o.nOption == rule) ResetOption(o);
    // The averages of the next win start afresh.
    PlayerPrefs::SetInt(K::_StatisticsTotalTime + rule, 0);
    PlayerPrefs::SetInt(K::_StatisticsTotalMoves + rule, 0);
    PlayerPrefs::SetInt(K::_StatisticsGamesShown + rule, 0);
    StatisticsHistory::Clear(rule);
    batch.Commit();
}

void StatisticsManager::ResetStatisticsAll() {
    core::PreferenceBatch batch(PlayerPrefs::Store());
    for (StatisticOption& o : options) ResetOption(o);
    for (const std::string& r : ruleList) {
        PlayerPrefs::SetInt(K::_StatisticsTotalTime + r, 0);
        PlayerPrefs::SetInt(K::_StatisticsTotalMoves + r, 0);
        PlayerPrefs::SetInt(K::_StatisticsGamesShown + r, 0);
        StatisticsHistory::Clear(r);
    }
    batch.Commit();
}

std::string StatisticsManager::GetStatisticsString() {
    Get(false);
    if (options.empty()) throw std::logic_error("[GetStatisticsString] no statistics are listed");
    std::string text;
    for (const StatisticOption& o : options) {
        if (!text.empty()) text += '/';
        text += o.key + "|" + StatisticOptionTypeName(o.type) + "|" + std::to_string(o.GetValue()) + "|" +
                o.nOption + "|";
    }
    return text;
}

void StatisticsManager::SetStatisticsFromString(const std::string& userDataStatisticsString) {
    for (const std::string& piece : Split(userDataStatisticsString, '/')) {
        const std::vector<std::string> parts = Split(piece, '|');
        if (parts.size() < 4)
            throw std::invalid_argument("[SetStatisticsFromString] the entry \"" + piece +
                                        "\" has fewer than four parts");
        int value = 0;
        if (!ParseInt(parts[2], value))
            throw std::invalid_argument("[SetStatisticsFromString] the value of \"" + piece +
                                        "\" is not an integer");
        const StatisticOptionType type =
            parts[1] == "Header" ? StatisticOptionType::Header : StatisticOptionType::Chars;
        const StatisticOption line(parts[0], type, parts[3]);
        PlayerPrefs::SetInt(line.StoredKey(), value);
    }
}

}  // namespace Spider
