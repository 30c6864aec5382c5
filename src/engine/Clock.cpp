#include "engine/Clock.h"

#include <ctime>

#include "engine/Runtime.h"

namespace engine {

using namespace std::chrono;

namespace {

sys_seconds DeviceNow() { return floor<seconds>(system_clock::now()); }

// The device's local time at a moment, by its time zone rules.
local_seconds DeviceLocal(sys_seconds at) {
    const std::time_t t = static_cast<std::time_t>(at.time_since_epoch().count());
    std::tm tm{};
    localtime_r(&t, &tm);
    const year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                             day{static_cast<unsigned>(tm.tm_mday)}};
    return local_days{ymd} + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

}  // namespace

sys_seconds Clock::Now() const {
    if (stopped_) return sys_seconds{(local_ - utcOffset_).time_since_epoch()};
    return DeviceNow() + shift_;
}

local_seconds Clock::LocalNow() const {
    if (stopped_) return local_;
    return DeviceLocal(DeviceNow() + shift_);
}

year_month_day Clock::Today() const { return year_month_day{floor<days>(LocalNow())}; }

std::string Clock::LocalText(const char* format) const {
    const local_seconds now = LocalNow();
    const local_days date = floor<days>(now);
    const year_month_day ymd{date};
    const hh_mm_ss<seconds> time{now - date};
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_hour = static_cast<int>(time.hours().count());
    tm.tm_min = static_cast<int>(time.minutes().count());
    tm.tm_sec = static_cast<int>(time.seconds().count());
    tm.tm_wday = static_cast<int>(weekday{date}.c_encoding());
    tm.tm_yday = static_cast<int>((date - local_days{ymd.year() / January / 1}).count());
    tm.tm_isdst = -1;
    char buf[128];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

void Clock::Set(local_seconds local, seconds utcOffset) {
    stopped_ = true;
    local_ = local;
    utcOffset_ = utcOffset;
    shift_ = seconds{0};
}

void Clock::Advance(seconds by) {
    if (stopped_)
        local_ += by;
    else
        shift_ += by;
}

void Clock::SetToday(year_month_day day) {
    const local_days today = floor<days>(LocalNow());
    Advance(duration_cast<seconds>(local_days{day} - today));
}

void Clock::FollowDevice() {
    stopped_ = false;
    shift_ = seconds{0};
}

Clock& GameClock() {
    if (Runtime* rt = Runtime::Instance()) return rt->platform().clock;
    static Clock device;
    return device;
}

}  // namespace engine
