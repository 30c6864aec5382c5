// The game's one clock: the device's time, or a time a test or the automation sets.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

using namespace std::chrono;

// Half a minute before the turn of the year, so that thirty seconds of Advance land exactly on
// midnight. It is a local time and names no instant until Set gives it an offset from UTC.
const local_seconds kEvening = local_days{year{2026} / 12 / 31} + hours{23} + minutes{59} + seconds{30};

TEST(Clock, ASetClockStandsStillInItsTimeZoneAndMovesOnlyWhenTold) {
    engine::Clock clock;
    clock.Set(kEvening, hours{2});
    EXPECT_FALSE(clock.FollowsDevice());
    EXPECT_EQ(clock.LocalNow(), kEvening);
    // The instant is the local time less its two-hour offset: 23:59:30 becomes 21:59:30 UTC on the
    // same date.
    EXPECT_EQ(clock.Now(), sys_days{year{2026} / 12 / 31} + hours{21} + minutes{59} + seconds{30});
    EXPECT_EQ(clock.Today(), year{2026} / 12 / 31);
    EXPECT_EQ(clock.LocalText("%m/%d/%Y %I:%M:%S %p"), "12/31/2026 11:59:30 PM");
    EXPECT_EQ(clock.LocalText("%A %j"), "Thursday 365");

    clock.Advance(seconds{30});
    EXPECT_EQ(clock.Today(), year{2027} / 1 / 1) << "the turn of the year by the local time";
    EXPECT_EQ(clock.LocalText("%m/%d/%Y %I:%M:%S %p"), "01/01/2027 12:00:00 AM");
    clock.SetToday(year{2024} / 2 / 29);
    EXPECT_EQ(clock.LocalText("%Y-%m-%d %H:%M:%S"), "2024-02-29 00:00:00") << "the time of day stays";
}

TEST(Clock, ARunningClockFollowsTheDeviceOrStaysItsDaysApart) {
    engine::Clock clock;
    EXPECT_TRUE(clock.FollowsDevice());
    // Floored to whole seconds; the slack of two in the next check covers a second that ticks over
    // between the two readings.
    const auto device = floor<seconds>(system_clock::now());
    EXPECT_LE(abs((clock.Now() - device).count()), 2);

    // Set to another day, it keeps running that many days from the device's date.
    clock.SetToday(year{2030} / 6 / 15);
    EXPECT_FALSE(clock.FollowsDevice());
    EXPECT_EQ(clock.Today(), year{2030} / 6 / 15);
    EXPECT_GT(clock.Now(), device + days{365});
    clock.FollowDevice();
    EXPECT_TRUE(clock.FollowsDevice());
    EXPECT_LE(abs((clock.Now() - floor<seconds>(system_clock::now())).count()), 2);
}

TEST(Clock, TheGameClockIsThePlatformsWhileTheGameRuns) {
    engine::HeadlessBackend backend;
    // The clock is set before the runtime exists, so the check inside the block also shows that
    // starting one leaves the time alone.
    backend.platform().clock.Set(kEvening);
    {
        // The block ends the runtime before the last checks: the game clock is then a different
        // one, which follows the device.
        engine::Runtime runtime(backend);
        EXPECT_EQ(&engine::GameClock(), &runtime.platform().clock);
        EXPECT_EQ(engine::GameClock().LocalNow(), kEvening);
    }
    EXPECT_NE(&engine::GameClock(), &backend.platform().clock);
    EXPECT_TRUE(engine::GameClock().FollowsDevice());
}

}  // namespace
