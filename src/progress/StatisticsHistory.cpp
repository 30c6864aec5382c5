/*
 * Turns a list of finished games into one text and back, keeps that text in PlayerPrefs under kKey
 * plus the rule code, and works out the numbers for the charts. Append reads the stored text, adds
 * a game, trims the list and writes the whole text again, so FromText has to accept what ToText
 * writes. Chart works on a list in memory without touching the store, and relies on the oldest
 * game coming first. It takes its bin width from BinWidth, while Thin is a separate step for
 * drawing long lines.
 */
#include "progress/StatisticsHistory.h"

#include <algorithm>
#include <charconv>

#include "core/PlayerPrefs.h"
#include "engine/Strings.h"

namespace Spider::StatisticsHistory {

namespace {

// FromText compares the first piece with this exactly, so a new value makes stored histories
// unreadable, and Read deletes those.
constexpr const char* kVersion = "1";

char Letter(GameResult r) {
    switch (r) {
        case GameResult::Won:
            return 'W';
        case GameResult::Shown:
            return 'S';
        default:
            return 'L';
    }
}

// The whole text must be a number from 0: "12a" stops before the end, "-5" is read but refused,
// and a figure too large for an int fails in from_chars.
bool Count(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

std::string ToText(const std::vector<GameRecord>& games) {
    std::string text = kVersion;
    text.reserve(games.size() * 16 + 1);
    for (const GameRecord& g : games) {
        text += ';';
        text += Letter(g.result);
        text +=
            ',' + std::to_string(g.seconds) + ',' + std::to_string(g.moves) + ',' + std::to_string(g.points);
    }
    return text;
}

std::optional<std::vector<GameRecord>> FromText(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<GameRecord>> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::vector<std::string> pieces = engine::Split(text, ';');
    if (pieces.empty() || pieces[0] != kVersion) return fail("the history does not start with its version 1");
    // A longer text is refused, not cut. Append trims before it writes, so its own texts stay
    // within the bound.
    if (pieces.size() - 1 > kMaxGames)
        return fail("the history holds " + std::to_string(pieces.size() - 1) + " games, more than " +
                    std::to_string(kMaxGames));
    std::vector<GameRecord> games;
    games.reserve(pieces.size() - 1);
    // One bad entry refuses the whole text. Piece 0 is the version, so i is also the game's
    // number, from 1, in the message.
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::vector<std::string> parts = engine::Split(pieces[i], ',');
        const std::string where = "game " + std::to_string(i) + " (\"" + pieces[i] + "\")";
        if (parts.size() != 4 || parts[0].size() != 1)
            return fail(where + " is not result,seconds,moves,points");
        GameRecord g;
        switch (parts[0][0]) {
            case 'W':
                g.result = GameResult::Won;
                break;
            case 'L':
                g.result = GameResult::Lost;
                break;
            case 'S':
                g.result = GameResult::Shown;
                break;
            default:
                return fail(where + " has no result W, L or S");
        }
        // Points may fall below the start's 500 but never below zero, like the counters.
        if (!Count(parts[1], g.seconds) || !Count(parts[2], g.moves) || !Count(parts[3], g.points))
            return fail(where + " has a count that is not a whole number from 0");
        games.push_back(g);
    }
    return games;
}

std::vector<GameRecord> Read(const std::string& rule, std::string* damage) {
    const std::string key = kKey + rule;
    // A rule without a stored text has an empty history, which is not reported as damage.
    if (!core::PlayerPrefs::HasKey(key)) return {};
    std::string why;
    if (auto games = FromText(core::PlayerPrefs::GetString(key), &why)) return std::move(*games);
    // Given up once: the next game starts a fresh history, and the warning is not repeated.
    core::PlayerPrefs::DeleteKey(key);
    if (damage) *damage = "the history of rule " + rule + " was given up: " + why;
    return {};
}

void Append(const std::string& rule, const GameRecord& game, std::string* damage) {
    std::vector<GameRecord> games = Read(rule, damage);
    games.push_back(game);
    // The size is tested first because end() - kMaxGames would lie before begin() in a shorter
    // list. Of 1001 games, one is dropped from the front.
    if (games.size() > kMaxGames) games.erase(games.begin(), games.end() - kMaxGames);
    core::PlayerPrefs::SetString(kKey + rule, ToText(games));
}

void Clear(const std::string& rule) { core::PlayerPrefs::DeleteKey(kKey + rule); }

// ------------------------------------------------------------------ the charts

int BinWidth(int fastest, int slowest, int maxBins) {
    // With a limit below 1 the doubling below would never end, as a range takes at least one bin.
    maxBins = std::max(1, maxBins);
    // Counts the bins touched when edges lie at multiples of w. For 85 to 312 seconds and at most
    // 8 bins, 30 gives 10 - 2 + 1 = 9, too many, and 60 gives 5 - 1 + 1 = 5, so the width is 60.
    auto bins = [&](long long w) { return slowest / w - fastest / w + 1; };
    for (const int w : {30, 60, 120, 300, 600, 900, 1200, 1800, 3600})
        if (bins(w) <= maxBins) return w;
    long long w = 3600;
    while (bins(w) > maxBins) w *= 2;
    return static_cast<int>(std::min<long long>(w, 1LL << 30));
}

ChartValues Chart(const std::vector<GameRecord>& history, size_t recentGames, int maxBins) {
    ChartValues v;
    const size_t from = history.size() > recentGames ? history.size() - recentGames : 0;
    v.recent.assign(history.begin() + static_cast<std::ptrdiff_t>(from), history.end());
    for (const GameRecord& g : v.recent) {
        if (g.result == GameResult::Won)
            ++v.recentWon;
        else if (g.result == GameResult::Shown)
            ++v.recentShown;
        else
            ++v.recentLost;
        v.longestRecentSeconds = std::max(v.longestRecentSeconds, g.seconds);
    }

    std::vector<int> wins;
    v.winRate.reserve(history.size());
    for (const GameRecord& g : history) {
        ++v.games;
        if (g.result == GameResult::Won) {
            ++v.won;
            wins.push_back(g.seconds);
        }
        v.winRate.push_back(100.0 * v.won / v.games);
    }
    // Leaves the bins empty and the times at 0, and keeps front() and back() off an empty list.
    if (wins.empty()) return v;

    std::sort(wins.begin(), wins.end());
    v.fastestWin = wins.front();
    v.slowestWin = wins.back();
    const size_t n = wins.size();
    // An even count takes the mean of the middle two, rounded down: 85 and 312 give 198.
    v.medianWin = n % 2 == 1 ? wins[n / 2] : (wins[n / 2 - 1] + wins[n / 2]) / 2;
    const int w = BinWidth(v.fastestWin, v.slowestWin, maxBins);
    v.times.binSeconds = w;
    // The first edge is a multiple of the width: a fastest win of 85 with 60-second bins starts at
    // 60, and a win of 312 falls in bin 312 / 60 - 1 = 4.
    v.times.firstSeconds = v.fastestWin / w * w;
    v.times.counts.assign(static_cast<size_t>(v.slowestWin / w - v.fastestWin / w + 1), 0);
    for (const int s : wins) ++v.times.counts[static_cast<size_t>(s / w - v.fastestWin / w)];
    return v;
}

std::vector<std::pair<int, double>> Thin(const std::vector<double>& values, size_t maxPoints) {
    std::vector<std::pair<int, double>> points;
    const size_t n = values.size();
    if (n == 0 || maxPoints == 0) return points;
    if (n <= maxPoints || maxPoints == 1) {
        // A single point is the latest value; it is handled here because the step below divides by
        // maxPoints - 1.
        if (maxPoints == 1) return {{static_cast<int>(n - 1), values.back()}};
        for (size_t i = 0; i < n; ++i) points.emplace_back(static_cast<int>(i), values[i]);
        return points;
    }
    for (size_t k = 0; k < maxPoints; ++k) {
        // Multiplying before dividing lands exactly on both ends: for 1000 values and 120 points,
        // k = 1 gives index 8 and k = 119 gives 999.
        const size_t i = k * (n - 1) / (maxPoints - 1);
        points.emplace_back(static_cast<int>(i), values[i]);
    }
    return points;
}

}  // namespace Spider::StatisticsHistory
