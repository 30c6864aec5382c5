#include "deals/DealOfTheDay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "core/PlayerPrefs.h"
#include "deals/DealLineScan.h"
#include "engine/Clock.h"

namespace Spider {

using core::PlayerPrefs;

namespace {

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// FNV-1a over the text, then a finalizer that spreads neighbouring dates apart.
uint64_t Hash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

}  // namespace

// ================================================================== days

std::optional<CalendarDay> CalendarDay::Parse(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    CalendarDay d;
    d.year = std::stoi(text.substr(0, 4));
    d.month = std::stoi(text.substr(5, 2));
    d.day = std::stoi(text.substr(8, 2));
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) return std::nullopt;
    return d;
}

std::string CalendarDay::ToString() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// The civil-from-days and days-from-civil conversions of the proleptic calendar.
long long CalendarDay::Serial() const {
    const int y = year - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

CalendarDay CalendarDay::FromSerial(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    CalendarDay d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

CalendarDay CalendarDay::Today() {
    const std::chrono::year_month_day today = engine::GameClock().Today();
    return CalendarDay{static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                       static_cast<int>(static_cast<unsigned>(today.day()))};
}

// ================================================================== the deal

size_t DealOfTheDay::IndexFor(const CalendarDay& day, const std::string& rule, size_t count) {
    if (count == 0) return 0;
    return static_cast<size_t>(Hash(day.ToString() + "/" + rule) % count);
}

std::vector<std::string> DealOfTheDay::IdsInFile(const std::string& text, const std::string& rule) {
    std::vector<std::string> ids;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("INFO") != std::string::npos) continue;
        const auto keys = ScanDealLine(line);
        if (keys && !keys->werePlayed && keys->rules == rule && !keys->id.empty()) ids.push_back(keys->id);
    }
    return ids;
}

const std::vector<std::string>& DealOfTheDay::ShippedIds(const std::string& backupFile,
                                                         const std::string& rule) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::string>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string key = backupFile + "\n" + rule;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::ifstream in(backupFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return cache[key] = IdsInFile(text.str(), rule);
}

std::string DealOfTheDay::IdFor(const CalendarDay& day, const std::string& rule,
                                const std::vector<std::string>& ids) {
    if (ids.empty()) return "";
    return ids[IndexFor(day, rule, ids.size())];
}

// ================================================================== wins

std::vector<CalendarDay> DealOfTheDay::DaysWon(const std::string& rule) {
    std::vector<CalendarDay> days;
    std::istringstream in(PlayerPrefs::GetString(std::string(kWonKey) + rule));
    std::string piece;
    // A damaged entry is passed over; the others still count.
    while (std::getline(in, piece, ';'))
        if (auto d = CalendarDay::Parse(piece)) days.push_back(*d);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

bool DealOfTheDay::WonOn(const CalendarDay& day, const std::string& rule) {
    const auto days = DaysWon(rule);
    return std::binary_search(days.begin(), days.end(), day);
}

void DealOfTheDay::RecordWin(const CalendarDay& day, const std::string& rule) {
    auto days = DaysWon(rule);
    if (std::binary_search(days.begin(), days.end(), day)) return;
    days.insert(std::upper_bound(days.begin(), days.end(), day), day);
    if (days.size() > kKeptDays) days.erase(days.begin(), days.end() - kKeptDays);
    std::string text;
    for (const CalendarDay& d : days) {
        if (!text.empty()) text += ';';
        text += d.ToString();
    }
    PlayerPrefs::SetString(std::string(kWonKey) + rule, text);
}

int DealOfTheDay::CurrentStreak(const CalendarDay& today, const std::string& rule) {
    const auto days = DaysWon(rule);
    auto won = [&](const CalendarDay& d) { return std::binary_search(days.begin(), days.end(), d); };
    CalendarDay d = won(today) ? today : today.Plus(-1);
    int n = 0;
    while (won(d)) {
        ++n;
        d = d.Plus(-1);
    }
    return n;
}

int DealOfTheDay::LongestStreak(const std::string& rule) {
    const auto days = DaysWon(rule);
    int best = 0, run = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        run = (i > 0 && days[i - 1].Serial() + 1 == days[i].Serial()) ? run + 1 : 1;
        best = std::max(best, run);
    }
    return best;
}

// ================================================================== on the table

void DealOfTheDay::MarkPlaying(const CalendarDay& day, const std::string& rule, const std::string& id) {
    PlayerPrefs::SetString(std::string(kPlayingKey) + rule, day.ToString() + "|" + id);
}

bool DealOfTheDay::OnTable() {
    for (const char* rule : {"0", "1", "2"}) {
        const std::string playing = PlayerPrefs::GetString(std::string(kPlayingKey) + rule);
        const size_t bar = playing.find('|');
        if (bar == std::string::npos || bar + 1 == playing.size()) continue;
        if (PlayerPrefs::GetString(std::string("_currentDealID_") + rule) == playing.substr(bar + 1))
            return true;
    }
    return false;
}

void DealOfTheDay::GameEnded(const std::string& rule, const std::string& dealId, bool won) {
    const std::string key = std::string(kPlayingKey) + rule;
    const std::string playing = PlayerPrefs::GetString(key);
    const size_t bar = playing.find('|');
    if (bar == std::string::npos) return;
    if (playing.substr(bar + 1) != dealId) return;
    // The win counts for the day the deal belongs to, whenever it is finished.
    if (won)
        if (auto day = CalendarDay::Parse(playing.substr(0, bar))) RecordWin(*day, rule);
    PlayerPrefs::SetString(key, "");
}

}  // namespace Spider
