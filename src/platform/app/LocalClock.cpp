/*
 * Supplies local date and time from either the system clock or a fixed moment held per engine.
 * Both paths go through FromUnixSeconds, so calendar fields are computed the same way, and
 * NowUnixSeconds takes its value from Now, so it follows a fixed clock too.
 */
#include "platform/app/LocalClock.h"

#include <chrono>
#include <ctime>

#include "platform/core/EngineLocal.h"

namespace sd {
namespace {

struct ClockState {
    std::optional<int64_t> fixedUnixSeconds;
    // Read only while a fixed moment is set.
    int fixedOffsetSeconds = 0;
};

ClockState& State() { return EngineLocal<ClockState>(); }

}  // namespace

LocalDateTime LocalClock::FromUnixSeconds(int64_t unixSeconds, int utcOffsetSeconds) {
    // Days from the civil calendar (proleptic Gregorian), so any offset works without the
    // process's time zone.
    using namespace std::chrono;
    // Shifting by the offset makes the UTC calendar arithmetic yield local fields: 0 with an
    // offset of 19800 reads 05:30 on 1 January 1970.
    const sys_seconds local{seconds(unixSeconds + utcOffsetSeconds)};
    // Rounds down rather than toward zero, so moments before 1970 work: -1 falls on 31 December
    // 1969 at 23:59:59.
    const sys_days day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{local - day};
    LocalDateTime out;
    out.unixSeconds = unixSeconds;
    out.utcOffsetSeconds = utcOffsetSeconds;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(hms.hours().count());
    out.minute = static_cast<int>(hms.minutes().count());
    out.second = static_cast<int>(hms.seconds().count());
    return out;
}

LocalDateTime LocalClock::Now() {
    ClockState& state = State();
    if (state.fixedUnixSeconds)
        return FromUnixSeconds(*state.fixedUnixSeconds, state.fixedOffsetSeconds);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Needed only for the UTC offset in force at this moment, daylight saving included.
    localtime_r(&now, &local);
    return FromUnixSeconds(static_cast<int64_t>(now), static_cast<int>(local.tm_gmtoff));
}

int64_t LocalClock::NowUnixSeconds() { return Now().unixSeconds; }

void LocalClock::SetFixed(int64_t unixSeconds, int utcOffsetSeconds) {
    ClockState& state = State();
    state.fixedUnixSeconds = unixSeconds;
    state.fixedOffsetSeconds = utcOffsetSeconds;
}

void LocalClock::Advance(int64_t seconds) {
    ClockState& state = State();
    // A negative amount moves the fixed moment back.
    if (state.fixedUnixSeconds) *state.fixedUnixSeconds += seconds;
}

void LocalClock::UseSystemClock() { State().fixedUnixSeconds.reset(); }

bool LocalClock::IsFixed() { return State().fixedUnixSeconds.has_value(); }

}  // namespace sd
