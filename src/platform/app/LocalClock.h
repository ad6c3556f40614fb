#pragma once
#include <cstdint>
#include <optional>

namespace sd {

// A moment as the device's local calendar shows it.
struct LocalDateTime {
    int64_t unixSeconds = 0;   // seconds since 1970-01-01 00:00 UTC
    int utcOffsetSeconds = 0;  // local time minus UTC
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The device's wall clock, the one place the game reads it (game time never does). Tests set
// a fixed moment and move it by hand; state is per engine, so each test starts on the system
// clock.
class LocalClock {
public:
    static LocalDateTime Now();
    // Whole seconds since 1970-01-01 00:00 UTC.
    static int64_t NowUnixSeconds();

    // Freezes the clock at a moment, with the local offset from UTC (seconds) the calendar
    // fields are shown in.
    static void SetFixed(int64_t unixSeconds, int utcOffsetSeconds = 0);
    static void Advance(int64_t seconds);  // moves a fixed clock; no effect on the system clock
    static void UseSystemClock();
    static bool IsFixed();

    // The calendar fields of a moment at a given offset from UTC.
    static LocalDateTime FromUnixSeconds(int64_t unixSeconds, int utcOffsetSeconds);
};

}  // namespace sd
