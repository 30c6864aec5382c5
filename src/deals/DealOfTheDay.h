#pragma once
// The deal of the day: one proven deal of each rule variant chosen by the
// date from the shipped deal table, the same on every device on that day and
// without a network: a hash of the date and the rule picks it, not the shared
// generator. Its wins are kept by day, so its streak counts days, not games:
// winning today's deal twice is one day.
#include <optional>
#include <string>
#include <vector>

namespace Spider {

class Deals;

// A day of the calendar (proleptic Gregorian).
struct CalendarDay {
    int year = 1970, month = 1, day = 1;

    // "2026-12-23"; none for anything else or a day that does not exist.
    static std::optional<CalendarDay> Parse(const std::string& text);
    std::string ToString() const;
    // Days since 1970-01-01, and back.
    long long Serial() const;
    static CalendarDay FromSerial(long long days);
    CalendarDay Plus(int days) const { return FromSerial(Serial() + days); }
    // The game clock's local date (engine::GameClock).
    static CalendarDay Today();
    friend auto operator<=>(const CalendarDay&, const CalendarDay&) = default;
};

class DealOfTheDay {
public:
    // + rule: the days whose deal was won, "2026-12-21;2026-12-23", oldest first.
    static constexpr const char* kWonKey = "_DailyDealWon";
    // + rule: the day and id of the deal of the day on the table, "2026-12-23|433318539".
    static constexpr const char* kPlayingKey = "_DailyDealPlaying";
    // The days of wins kept: enough for a year's streak and the list.
    static constexpr size_t kKeptDays = 400;
    static constexpr int kListedDays = 30;

    // The position of the day's deal among `count` deals of a rule.
    static size_t IndexFor(const CalendarDay& day, const std::string& rule, size_t count);
    // The ids of the deals of a rule in a deals file's text, in the file's order
    // (played ones and lines that are not records are left out).
    static std::vector<std::string> IdsInFile(const std::string& text, const std::string& rule);
    // The ids of the shipped table of a rule (the file is read once).
    static const std::vector<std::string>& ShippedIds(const std::string& backupFile, const std::string& rule);
    // The day's deal among those ids; "" when there are none.
    static std::string IdFor(const CalendarDay& day, const std::string& rule,
                             const std::vector<std::string>& ids);

    // ---- wins, by day ----
    static std::vector<CalendarDay> DaysWon(const std::string& rule);
    static bool WonOn(const CalendarDay& day, const std::string& rule);
    static void RecordWin(const CalendarDay& day, const std::string& rule);
    // Days in a row won up to today, or up to yesterday while today's is not won yet.
    static int CurrentStreak(const CalendarDay& today, const std::string& rule);
    static int LongestStreak(const std::string& rule);

    // ---- the deal of the day on the table ----
    static void MarkPlaying(const CalendarDay& day, const std::string& rule, const std::string& id);
    // Whether the game kept on the table of some rule is a deal of the day
    // (a change of the settings that deal anew would give it up).
    static bool OnTable();
    // The end of a game on the table: a win of the day's deal is recorded for its day.
    static void GameEnded(const std::string& rule, const std::string& dealId, bool won);
};

}  // namespace Spider
