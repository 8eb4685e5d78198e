#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace riapri {

// A calendar date with a time of day, or a time of day alone (as stored in time columns).
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool timeOnly = false;

    static DateTime date(int year, int month, int day) { return {year, month, day, 0, 0, 0, false}; }
    static DateTime timeOfDay(int hour, int minute, int second) { return {1899, 12, 30, hour, minute, second, true}; }

    // Storage form: "YYYY-MM-DD HH:MM:SS", or "HH:MM:SS" for a time of day.
    std::string toStorage() const;
    // Reads the storage form, either "YYYY-MM-DD" alone or with a time, or a time alone.
    static std::optional<DateTime> fromStorage(std::string_view text);
    // Reads a date typed as day/month/year (the suite's locale), with an optional time after a blank.
    static std::optional<DateTime> fromDayMonthYear(std::string_view text);
    // Reads a date written month/day/year, as between '#' signs in SQL text.
    static std::optional<DateTime> fromMonthDayYear(std::string_view text);

    // The date formatted as "ddmmyyyy".
    std::string ddmmyyyy() const;
    DateTime dateOnly() const { return {year, month, day, 0, 0, 0, false}; }
    DateTime timeOnlyPart() const { return {1899, 12, 30, hour, minute, second, true}; }
    bool valid() const;

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace riapri
