#pragma once

#include <compare>
#include <optional>
#include <string>

// A local calendar date and time, without a time zone. Arithmetic is pure proleptic Gregorian
// calendar arithmetic, identical on every machine.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    // "Sunday" ... "Saturday".
    static const char* DayName(int dayOfWeek);

    static bool IsLeapYear(int year);
    // 0 for a month outside 1..12.
    static int DaysInMonth(int year, int month);
    bool IsValid() const;

    // Seconds since 1970-01-01 00:00:00 on this calendar (no time zone involved).
    long long ToSerialSeconds() const;
    static LocalDateTime FromSerialSeconds(long long seconds);

    LocalDateTime AddDays(int days) const;
    LocalDateTime AddSeconds(long long seconds) const;
    // The same day at the given time.
    LocalDateTime WithTime(int hour, int minute, int second) const;
    // Seconds from this moment to `later` (negative when `later` is earlier).
    long long SecondsUntil(const LocalDateTime& later) const;

    // Field order is year..second, so member-wise order is chronological.
    auto operator<=>(const LocalDateTime&) const = default;
};

// The local date and time of the device, or, once fixed (`--now`), a given start plus the real
// time the engine reports through Advance().
class LocalClock {
  public:
    LocalClock() = default;

    void SetFixed(LocalDateTime start);
    bool IsFixed() const { return fixed_; }
    // Real seconds of the frame; counts only while fixed.
    void Advance(double seconds);
    LocalDateTime Now() const;

    // Exactly "YYYY-MM-DDTHH:MM:SS" with valid ranges; nullopt otherwise.
    static std::optional<LocalDateTime> ParseIso(const std::string& text);
    static std::string ToIso(const LocalDateTime& t);
    // The device's default date-and-time text: "MM/dd/yyyy HH:mm:ss".
    std::string DefaultText(const LocalDateTime& t) const;

    static int DaysInMonth(int year, int month) { return LocalDateTime::DaysInMonth(year, month); }

  private:
    bool fixed_ = false;
    LocalDateTime start_;
    double elapsed_ = 0;
};
