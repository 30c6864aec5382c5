#pragma once
// The game's one clock. Every part of the game that reads the date or the time
// asks it: the first-run date and the event times of the analytics, the deal of
// the day, the promotional messages, the dates of captured errors and of cloud
// records, the deal-file maker. It follows the device's clock unless a test or
// the automation sets it; the platform holds the game's one (platform().clock).
#include <chrono>
#include <string>

namespace engine {

class Clock {
public:
    // The moment, in whole seconds since 1970-01-01 00:00 UTC.
    std::chrono::sys_seconds Now() const;
    // The local date and time (the device's time zone applied).
    std::chrono::local_seconds LocalNow() const;
    // The local date.
    std::chrono::year_month_day Today() const;
    // The local date and time in a strftime form ("%m/%d/%Y %I:%M:%S %p").
    std::string LocalText(const char* format) const;

    // ---- set by tests and the automation
    // Stops the clock at a local time, in a time zone utcOffset ahead of UTC.
    void Set(std::chrono::local_seconds local, std::chrono::seconds utcOffset = std::chrono::seconds{0});
    // Moves the clock on (or back by a negative amount), stopped or running.
    void Advance(std::chrono::seconds by);
    // Makes that day today, keeping the time of day and whether the clock runs.
    void SetToday(std::chrono::year_month_day day);
    // Follows the device's clock again.
    void FollowDevice();
    bool FollowsDevice() const { return !stopped_ && shift_.count() == 0; }

private:
    bool stopped_ = false;
    std::chrono::local_seconds local_{};  // a stopped clock's local time
    std::chrono::seconds utcOffset_{0};   // a stopped clock's time zone
    std::chrono::seconds shift_{0};       // added to the device's time by a running clock
};

// The clock of the running game (its platform's), or one that follows the
// device when no game runs (tools, tests of single parts).
Clock& GameClock();

}  // namespace engine
