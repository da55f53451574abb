/*
 * Keeps frame timing and a settable calendar clock that counts ticks from 0001-01-01, with 10,000
 * ticks to a millisecond. Each BeginFrame adds to the frame totals and moves the clock forward by
 * the same unscaled delta. The clock holds whole ticks plus a carried fraction, and refuses steps
 * that would leave its range. Conversions to and from dates share one day count in the Gregorian
 * calendar, which also serves ISO parsing, locale text and reading the host's local time.
 */
#include "engine/Time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Log.h"

namespace engine {

// Only the scaled total follows the time scale. At scale 0 it stands still while the unscaled
// total and the clock go on.
void Time::BeginFrame(float unscaled_delta) {
    delta_ = unscaled_delta;
    unscaled_total_ += unscaled_delta;
    scaled_total_ += static_cast<double>(unscaled_delta) * scale_;
    ++frames_;
    Clock::Advance(unscaled_delta);
}

// The calendar clock is left as it is; only the frame counters, scale and target rate go back to
// their defaults.
void Time::Reset() {
    delta_ = 0.0f;
    scale_ = 1.0f;
    scaled_total_ = 0.0;
    unscaled_total_ = 0.0;
    frames_ = 0;
    target_fps_ = -1;
}

int64_t Clock::NowTicks() { return now_; }
void Clock::SetNow(int64_t ticks) {
    now_ = ticks;
    // The fraction belonged to the old time, so it must not carry into the new one.
    frac_ = 0.0;
}
void Clock::Advance(double seconds) {
    double t = seconds * TicksPerSecond + frac_;
    // Floor, not truncation, keeps the fraction in 0 to 1 for backward steps too: t = -0.25 gives
    // whole = -1 and a fraction of 0.75.
    double whole = std::floor(t);
    // The clock stays within the calendar it counts (years 1 to 9999).
    const double next = static_cast<double>(now_) + whole;
    // Tested before anything is stored, so a refused step leaves both the ticks and the fraction
    // unchanged. NaN would pass both comparisons, hence the isfinite test.
    if (!std::isfinite(t) || next < 0.0 || next >= static_cast<double>(MaxTicks())) {
        Log::Warning("clock: a jump of " + std::to_string(seconds) + " s would leave the calendar; ignored");
        return;
    }
    frac_ = t - whole;
    now_ += static_cast<int64_t>(whole);
}

// An exclusive bound: the last millisecond of 9999 plus one millisecond is the first tick past the
// calendar.
int64_t Clock::MaxTicks() { return FromDateTime(9999, 12, 31, 23, 59, 59, 999) + 10'000; }

namespace {
// Days from 0001-01-01 to the given date.
int64_t DaysFromCivil(int y, int m, int d) {
    static const int cum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int64_t yy = y - 1;
    // For 2024-03-01, the 2023 full years give 738395 + 505 - 20 + 5 = 738885 days; 59 for January
    // and February and 1 for the leap day make 738945.
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    days += cum[m - 1] + (d - 1);
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (leap && m > 2) ++days;
    return days;
}
}  // namespace

// Does no range checks, and the month indexes a table, so callers must pass a valid date.
int64_t Clock::FromDateTime(int year, int month, int day, int hour, int minute, int second,
                            int millisecond) {
    int64_t days = DaysFromCivil(year, month, day);
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return secs * TicksPerSecond + static_cast<int64_t>(millisecond) * 10'000;
}

Clock::DateTime Clock::ToDateTime(int64_t ticks) {
    DateTime dt{};
    int64_t total_ms = ticks / 10'000;
    dt.millisecond = static_cast<int>(total_ms % 1000);
    int64_t total_s = total_ms / 1000;
    dt.second = static_cast<int>(total_s % 60);
    dt.minute = static_cast<int>((total_s / 60) % 60);
    dt.hour = static_cast<int>((total_s / 3600) % 24);
    // No year is longer than 366 days, so the first guess below is never too late and the search
    // only steps forward. Day 738945 starts at 2019 and moves up to 2024.
    int64_t days = total_s / 86400;
    // Find the year.
    int y = static_cast<int>(days / 366) + 1;
    while (DaysFromCivil(y + 1, 1, 1) <= days) ++y;
    // The limit of 12 keeps the search from asking for a month 13, which the table lacks.
    int m = 1;
    while (m < 12 && DaysFromCivil(y, m + 1, 1) <= days) ++m;
    dt.year = y;
    dt.month = m;
    dt.day = static_cast<int>(days - DaysFromCivil(y, m, 1)) + 1;
    return dt;
}

std::string Clock::LocalDateTimeText(int64_t ticks) {
    const DateTime dt = ToDateTime(ticks);
    std::tm tm{};
    tm.tm_year = dt.year - 1900;
    tm.tm_mon = dt.month - 1;
    tm.tm_mday = dt.day;
    tm.tm_hour = dt.hour;
    tm.tm_min = dt.minute;
    tm.tm_sec = dt.second;
    // The weekday and day of the year are filled in by hand because a locale's date format may
    // print them.
    const int64_t days = ticks / (86400 * TicksPerSecond);
    tm.tm_wday = static_cast<int>((days + 1) % 7);  // 0001-01-01 was a Monday
    tm.tm_yday = static_cast<int>(days - DaysFromCivil(dt.year, 1, 1));
    tm.tm_isdst = -1;
    // The user's locale from the environment; one this machine lacks gives
    // the plain one.
    std::locale loc = std::locale::classic();
    try {
        loc = std::locale("");
    } catch (const std::runtime_error&) {
    }
    std::ostringstream out;
    out.imbue(loc);
    out << std::put_time(&tm, "%x %X");
    return out.str();
}

// A month outside 1 to 12 gives 0, so no day can be valid in it.
int Clock::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Writes ticks only on success. The text must be exactly 10, 16 or 19 characters long, so trailing
// characters make it fail.
bool Clock::ParseIso(const std::string& text, int64_t& ticks) {
    // Exactly "YYYY-MM-DD", then optionally "THH:MM" and ":SS": digits only,
    // no signs or blanks.
    auto digits = [&](size_t at, size_t n, int& out) {
        if (at + n > text.size()) return false;
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    auto sep = [&](size_t at, char c) { return at < text.size() && text[at] == c; };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(0, 4, y) || !sep(4, '-') || !digits(5, 2, mo) || !sep(7, '-') || !digits(8, 2, d)) return false;
    size_t end = 10;
    if (text.size() > end) {
        if (!sep(10, 'T') || !digits(11, 2, h) || !sep(13, ':') || !digits(14, 2, mi)) return false;
        end = 16;
        if (text.size() > end) {
            if (!sep(16, ':') || !digits(17, 2, s)) return false;
            end = 19;
        }
    }
    if (text.size() != end) return false;
    // The day is checked against its own month: 2023-02-29 fails, 2024-02-29 passes. Year 0000
    // fails because the count starts at year 1.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return false;
    ticks = FromDateTime(y, mo, d, h, mi, s);
    return true;
}

// Reads the machine's wall clock in its local zone without touching the stored clock.
int64_t Clock::HostLocalNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm lt{};
    localtime_r(&tt, &lt);
    // The milliseconds come from the epoch count because std::tm stops at whole seconds.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return FromDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                        lt.tm_sec, static_cast<int>(ms));
}

}  // namespace engine
