#pragma once
// The history of a rule's finished games, behind the statistics screen's
// charts: the result, time, moves and points of each game, oldest first, at
// most the last kMaxGames of them. It lives in the store with the rest of the
// statistics, one text per rule under "_StatisticsHistory" + rule code:
//
//   1;W,312,140,620;L,85,20,480;S,640,190,310
//
// the form's version, then one entry a game: W won, L lost (given up), S shown
// (finished by the demonstration), then whole seconds, moves and points.
//
// What the charts show is worked out here, apart from any drawing, so that a
// known history gives known values.
#include <optional>
#include <string>
#include <vector>

namespace Spider {

enum class GameResult { Won, Lost, Shown };

struct GameRecord {
    GameResult result = GameResult::Lost;
    int seconds = 0;
    int moves = 0;
    int points = 0;
    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

namespace StatisticsHistory {

inline constexpr const char* kKey = "_StatisticsHistory";
inline constexpr size_t kMaxGames = 1000;
inline constexpr size_t kChartGames = 50;  // the games the results chart shows

std::string ToText(const std::vector<GameRecord>& games);
// None, with *error telling where it fails, for a text that is not a history.
std::optional<std::vector<GameRecord>> FromText(const std::string& text, std::string* error = nullptr);

// The history kept in the store for a rule. A stored text that does not read
// is given up: *damage (when given) gets the reason, the key is deleted, and
// the history starts afresh; nothing else is touched.
std::vector<GameRecord> Read(const std::string& rule, std::string* damage = nullptr);
// Appends a game, dropping the oldest beyond kMaxGames.
void Append(const std::string& rule, const GameRecord& game, std::string* damage = nullptr);
void Clear(const std::string& rule);

// ---- what the charts show ----

struct Histogram {
    int binSeconds = 0;    // width of a bin; 0 when no game was won
    int firstSeconds = 0;  // lower edge of the first bin
    std::vector<int> counts;
};

struct ChartValues {
    // The last kChartGames games, oldest first.
    std::vector<GameRecord> recent;
    int recentWon = 0, recentLost = 0, recentShown = 0;
    int longestRecentSeconds = 0;
    // The win rate, in percent, after each game of the history: games won so
    // far over games played so far (a shown game is played, not won).
    std::vector<double> winRate;
    int games = 0, won = 0;
    // The winning times of the whole history.
    Histogram times;
    int fastestWin = 0, slowestWin = 0, medianWin = 0;  // seconds; 0 with no win
};

// Width of the histogram's bins: the smallest round width (30 s, 1, 2, 5, 10,
// 15, 20, 30 minutes, 1 hour ...) that spans the times in at most maxBins.
int BinWidth(int fastest, int slowest, int maxBins);
ChartValues Chart(const std::vector<GameRecord>& history, size_t recentGames = kChartGames, int maxBins = 8);

// At most maxPoints points of a line of many values, evenly spread, the first
// and the last value always among them; each point is (index, value).
std::vector<std::pair<int, double>> Thin(const std::vector<double>& values, size_t maxPoints);

}  // namespace StatisticsHistory

}  // namespace Spider
