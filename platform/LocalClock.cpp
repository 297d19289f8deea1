/*
 * Turns calendar dates into a count of seconds and back, so that adding, comparing and finding
 * weekdays become integer arithmetic. DaysFromCivil and CivilFromDays are inverses around day 0,
 * 1970-01-01, and the serial functions build on them. The clock gives the device's local time or,
 * once fixed, a start moment plus the seconds gathered by Advance; SetFixed has to come first,
 * since Advance adds nothing before it.
 */
#include "platform/LocalClock.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

namespace {

constexpr long long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the year before. 1970-01-01 becomes year 1969, era 4, year 369 of the era, day
    // 306, and so 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    // Division truncates toward zero, so a negative count is shifted down first; that keeps doe
    // within 0..146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool LocalDateTime::IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int LocalDateTime::DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Has to come before the table lookup, since m - 1 is the index.
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool LocalDateTime::IsValid() const {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

int LocalDateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The + 7 keeps days before 1970 from going negative: day -5 gives -1 % 7 = -1, then 6, a
    // Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

const char* LocalDateTime::DayName(int dayOfWeek) {
    static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    return dayOfWeek >= 0 && dayOfWeek < 7 ? kNames[dayOfWeek] : "";
}

long long LocalDateTime::ToSerialSeconds() const {
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The time fields are not range-checked here, so an hour of 24 simply carries into the next
    // day.
    return days * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::FromSerialSeconds(long long s) {
    // Flooring keeps rest within 0..86399 for moments before 1970: -1 gives day -1 and rest 86399,
    // which is 1969-12-31 23:59:59.
    const long long days = FloorDiv(s, kSecondsPerDay);
    const long long rest = s - days * kSecondsPerDay;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

LocalDateTime LocalDateTime::AddDays(int days) const {
    return AddSeconds(static_cast<long long>(days) * kSecondsPerDay);
}

LocalDateTime LocalDateTime::AddSeconds(long long seconds) const {
    return FromSerialSeconds(ToSerialSeconds() + seconds);
}

// Takes the time fields as given, without checking or carrying; IsValid tells whether the result
// is a real moment.
LocalDateTime LocalDateTime::WithTime(int h, int m, int s) const {
    LocalDateTime t = *this;
    t.hour = h;
    t.minute = m;
    t.second = s;
    return t;
}

long long LocalDateTime::SecondsUntil(const LocalDateTime& later) const {
    return later.ToSerialSeconds() - ToSerialSeconds();
}

void LocalClock::SetFixed(LocalDateTime start) {
    fixed_ = true;
    start_ = start;
    elapsed_ = 0;
}

void LocalClock::Advance(double seconds) {
    // NaN, infinity and negative steps are ignored, so a bad frame time can neither spoil the sum
    // nor turn it back.
    if (fixed_ && std::isfinite(seconds) && seconds > 0) elapsed_ += seconds;
}

LocalDateTime LocalClock::Now() const {
    if (fixed_) {
        // Frame steps such as 1/60 do not add up exactly; the nudge keeps 60 of them at 1 s.
        return start_.AddSeconds(static_cast<long long>(std::floor(elapsed_ + 1e-6)));
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0; a leap second of 60 becomes 59 so that IsValid
    // holds.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

std::optional<LocalDateTime> LocalClock::ParseIso(const std::string& text) {
    // "YYYY-MM-DDTHH:MM:SS": digits everywhere except the five separators.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof kShape - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t pos, size_t len) {
        int v = 0;
        // The loop above has made sure of digits: "2024" goes 2, 20, 202, 2024.
        for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    LocalDateTime t{num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)};
    // IsValid does not look at the year, so "0000" is refused here.
    if (t.year < 1 || !t.IsValid()) return std::nullopt;
    return t;
}

std::string LocalClock::ToIso(const LocalDateTime& t) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                       t.minute, t.second);
}

std::string LocalClock::DefaultText(const LocalDateTime& t) const {
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", t.month, t.day, t.year, t.hour,
                       t.minute, t.second);
}
