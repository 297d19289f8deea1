/*
 * Checks the arithmetic of LocalDateTime and the parsing, text output and fixed or real time of
 * LocalClock. Most dates are written as ISO text and turned into values by At, so nearly all the
 * tests lean on the parser, which has its own test of accepted and refused forms. Expected values
 * are known dates and hand-worked sums, and the last test compares a long run of days with the C
 * library.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/LocalClock.h"

namespace {

// ADD_FAILURE records the error and carries on, which an ASSERT could not do in a function that
// returns a value. A bad literal fails the test and yields a default date.
LocalDateTime At(const char* iso) {
    auto t = LocalClock::ParseIso(iso);
    if (!t) ADD_FAILURE() << "bad test date " << iso;
    return t.value_or(LocalDateTime{});
}

TEST(LocalClock, ParseIsoAcceptsOnlyValidExactForm) {
    for (const char* good : {"2026-12-16T13:00:00", "2024-02-29T23:59:59", "2000-02-29T00:00:00",
                             "0001-01-01T00:00:00", "9999-12-31T23:59:59", "2026-04-30T05:06:07"}) {
        SCOPED_TRACE(good);
        auto t = LocalClock::ParseIso(good);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(LocalClock::ToIso(*t), good);
    }
    const auto t = LocalClock::ParseIso("2026-12-16T13:04:05");
    ASSERT_TRUE(t);
    // The round trip above would miss a parser and formatter that swap two fields alike, so the
    // fields are also compared directly, with six different values.
    EXPECT_EQ(*t, (LocalDateTime{2026, 12, 16, 13, 4, 5}));

    // Some rows break the layout, others have the right shape but a field out of range. Hour 24
    // and second 60 are refused, and 1900 has no 29 February because it divides by 100 but not by
    // 400.
    for (const char* bad : {"",
                            "2026-12-16",
                            "2026-12-16 13:00:00",
                            "2026-12-16T13:00",
                            "2026-12-16T13:00:00Z",
                            "2026-12-16T13:00:00.5",
                            " 2026-12-16T13:00:00",
                            "2026-12-16t13:00:00",
                            "2026-1-16T13:00:00",
                            "+026-12-16T13:00:00",
                            "2026-12-16T13:00:0x",
                            "0000-01-01T00:00:00",
                            "2026-13-01T00:00:00",
                            "2026-00-10T00:00:00",
                            "2026-01-00T00:00:00",
                            "2026-04-31T00:00:00",
                            "2023-02-29T00:00:00",
                            "1900-02-29T00:00:00",
                            "2026-12-16T24:00:00",
                            "2026-12-16T23:60:00",
                            "2026-12-16T23:59:60",
                            "2026/12/16T13:00:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(LocalClock::ParseIso(bad).has_value());
    }
}

TEST(LocalClock, DefaultTextIsMonthDayYearAnd24HourTime) {
    LocalClock clock;
    EXPECT_EQ(clock.DefaultText(At("2026-12-16T13:00:00")), "12/16/2026 13:00:00");
    EXPECT_EQ(clock.DefaultText(At("0987-01-02T03:04:05")), "01/02/0987 03:04:05");
}

TEST(LocalClock, DayOfWeekOfKnownDates) {
    // Sunday is 0. Serial seconds count from 1970, so earlier dates are negative, where a plain
    // C++ remainder can be negative too; the rows for 1600 and year 1 would expose that.
    const std::pair<const char*, int> cases[] = {
        {"2026-12-16T13:00:00", 3}, {"1970-01-01T00:00:00", 4}, {"1969-12-31T23:59:59", 3},
        {"2000-01-01T00:00:00", 6}, {"2024-02-29T00:00:00", 4}, {"1600-03-01T00:00:00", 3},
        {"0001-01-01T00:00:00", 1}, {"9999-12-31T00:00:00", 5}, {"2026-12-20T00:00:00", 0},
    };
    for (const auto& [iso, dow] : cases) EXPECT_EQ(At(iso).DayOfWeek(), dow) << iso;
    EXPECT_STREQ(LocalDateTime::DayName(3), "Wednesday");
    EXPECT_STREQ(LocalDateTime::DayName(0), "Sunday");
    EXPECT_STREQ(LocalDateTime::DayName(6), "Saturday");
}

TEST(LocalClock, FixedClockAdvancesWithReportedRealTime) {
    LocalClock clock;
    clock.SetFixed(At("2026-12-31T23:59:58"));
    EXPECT_TRUE(clock.IsFixed());
    EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58"));
    for (int i = 0; i < 59; ++i) clock.Advance(1.0 / 60);
    EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:58"));  // not yet a whole second
    // The sixtieth step completes the second, and rounding in the sum of sixtieths must not hold
    // it back.
    clock.Advance(1.0 / 60);
    EXPECT_EQ(clock.Now(), At("2026-12-31T23:59:59"));
    clock.Advance(-5);  // ignored
    // Had the -5 counted, the clock would read 23:59:55 here instead of midnight.
    clock.Advance(1.0);
    EXPECT_EQ(clock.Now(), At("2027-01-01T00:00:00"));
    clock.Advance(86400.0 * 59);
    EXPECT_EQ(clock.Now(), At("2027-03-01T00:00:00"));

    clock.SetFixed(At("2026-12-16T13:00:00"));  // a new start resets the elapsed time
    EXPECT_EQ(clock.Now(), At("2026-12-16T13:00:00"));
}

TEST(LocalClock, RealClockIsValidAndIgnoresAdvance) {
    LocalClock clock;
    EXPECT_FALSE(clock.IsFixed());
    const auto before = clock.Now();
    clock.Advance(86400 * 10);
    const auto after = clock.Now();
    EXPECT_TRUE(after.IsValid());
    EXPECT_LT(before.SecondsUntil(after), 3600);
}

TEST(LocalClock, MonthAndLeapYearArithmetic) {
    // Months 0 and 13 give 0 days instead of wrapping into a neighbouring year.
    const std::tuple<int, int, int> days[] = {
        {2026, 1, 31}, {2026, 2, 28}, {2024, 2, 29},  {2000, 2, 29}, {1900, 2, 28},
        {2100, 2, 28}, {2026, 4, 30}, {2026, 12, 31}, {2026, 0, 0},  {2026, 13, 0},
    };
    for (const auto& [y, m, n] : days) EXPECT_EQ(LocalClock::DaysInMonth(y, m), n) << y << "-" << m;

    // The last row is a whole Gregorian cycle: 400 * 365 + 97 leap days = 146097, so the month and
    // day come back unchanged.
    const std::tuple<const char*, int, const char*> steps[] = {
        {"2024-02-28T10:00:00", 1, "2024-02-29T10:00:00"},
        {"2024-02-28T10:00:00", 2, "2024-03-01T10:00:00"},
        {"2023-02-28T10:00:00", 1, "2023-03-01T10:00:00"},
        {"2100-02-28T10:00:00", 1, "2100-03-01T10:00:00"},
        {"2026-03-01T00:00:00", -1, "2026-02-28T00:00:00"},
        {"2026-12-16T13:00:00", 16, "2027-01-01T13:00:00"},
        {"2026-12-16T13:00:00", 146097, "2426-12-16T13:00:00"},  // 400 years
    };
    for (const auto& [from, n, to] : steps) EXPECT_EQ(At(from).AddDays(n), At(to)) << from << n;

    // Needs division that rounds down: -1 / 86400 truncates to day 0, which would leave the date
    // on 1 January.
    EXPECT_EQ(At("1970-01-01T00:00:00").AddSeconds(-1), At("1969-12-31T23:59:59"));
    EXPECT_EQ(At("2026-12-16T13:00:00").AddSeconds(11 * 3600), At("2026-12-17T00:00:00"));
    EXPECT_EQ(At("2026-12-16T13:00:00").SecondsUntil(At("2026-12-18T21:00:00")),
              2 * 86400 + 8 * 3600);
    EXPECT_EQ(At("2026-12-16T13:45:10").WithTime(21, 0, 0), At("2026-12-16T21:00:00"));

    EXPECT_LT(At("2026-12-16T13:00:00"), At("2026-12-16T13:00:01"));
    EXPECT_LT(At("2026-11-30T23:59:59"), At("2026-12-01T00:00:00"));
    EXPECT_GT(At("2027-01-01T00:00:00"), At("2026-12-31T23:59:59"));
    EXPECT_NE(At("2026-12-16T13:00:00"), At("2026-12-16T13:00:01"));
}

TEST(LocalClock, CalendarMatchesTheCLibraryInUtc) {
    // timegm/gmtime_r involve no time zone, so they are an independent check of every day.
    LocalDateTime t = At("1890-01-01T12:34:56");
    // 91250 days reach late 2139, so the walk crosses 1900 and 2100, which have no leap day, and
    // 2000, which has one.
    for (int i = 0; i < 365 * 250; ++i, t = t.AddDays(1)) {
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        // timegm also fills in tm_wday, so it must run before the weekday check below.
        const std::time_t s = timegm(&tm);
        ASSERT_EQ(t.ToSerialSeconds(), static_cast<long long>(s)) << LocalClock::ToIso(t);
        ASSERT_EQ(t.DayOfWeek(), tm.tm_wday) << LocalClock::ToIso(t);
        ASSERT_TRUE(t.IsValid());
    }
}

}  // namespace
