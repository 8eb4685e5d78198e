/*
 * Checks DateTime's storage text, its two slash-date parsers, the ddmmyyyy form and valid(), and
 * that SystemClock reports local time according to the TZ variable. Each Parse case pairs a text
 * with the DateTime it should give, or nullopt where the text must be refused, and expectParses
 * runs one parser on one case. The clock test converts its readings to epoch seconds with
 * secondsOf, which reads the fields as UTC, so two readings taken under different zones differ by
 * the zones' offset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/date_time.h"

namespace riapri {
namespace {

struct Parse {
    const char* text;
    std::optional<DateTime> expected;
};

void expectParses(std::optional<DateTime> (*parse)(std::string_view), const Parse& c) {
    const auto parsed = parse(c.text);
    // ASSERT ends the case when presence differs, so the dereference below only runs when both
    // sides hold a value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
        // On a mismatch the parsed value is printed in storage form, to show what was actually
        // read.
        EXPECT_EQ(*parsed, *c.expected) << c.text << " -> " << parsed->toStorage();
    }
}

TEST(DateTime, StorageForm) {
    EXPECT_EQ(DateTime(2024, 3, 5, 7, 8, 9, false).toStorage(), "2024-03-05 07:08:09");
    EXPECT_EQ(DateTime::date(2023, 12, 31).toStorage(), "2023-12-31 00:00:00");
    EXPECT_EQ(DateTime::timeOfDay(23, 5, 0).toStorage(), "23:05:00");

    // A date alone parses to midnight and a time alone to a time-only value; 2023 has no 29
    // February, and month 13, hour 24, unpadded fields, missing seconds, trailing text and the
    // empty string must all be refused.
    const Parse cases[] = {
        {"2024-03-05 07:08:09", DateTime{2024, 3, 5, 7, 8, 9, false}},
        {"2024-02-29", DateTime::date(2024, 2, 29)},
        {"23:05:00", DateTime::timeOfDay(23, 5, 0)},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-05 24:00:00", std::nullopt},
        {"24:00:00", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2024-03-05 07:08", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) expectParses(&DateTime::fromStorage, c);

    // Round trip: a full date-time and a time-only value each come back equal from their own
    // storage text.
    for (const auto& value : {DateTime{2024, 3, 5, 7, 8, 9, false}, DateTime::timeOfDay(0, 0, 1)}) {
        EXPECT_EQ(DateTime::fromStorage(value.toStorage()), value);
    }
}

TEST(DateTime, DayMonthYear) {
    // Day comes first, so "5/3/2024" is 5 March. '/', '-' or '.' may separate but must match, a
    // two-digit year gives 2024 for 24 and 1999 for 99, surrounding blanks are ignored, and a time
    // may follow with or without seconds; a three-digit year or a bare hour is refused.
    const Parse cases[] = {
        {"01/01/2024", DateTime::date(2024, 1, 1)},
        {"5/3/2024", DateTime::date(2024, 3, 5)},
        {"31/12/2023", DateTime::date(2023, 12, 31)},
        {"29/02/2024", DateTime::date(2024, 2, 29)},
        {"05-03-2024", DateTime::date(2024, 3, 5)},
        {"05.03.2024", DateTime::date(2024, 3, 5)},
        {"05/03/24", DateTime::date(2024, 3, 5)},
        {"05/03/99", DateTime::date(1999, 3, 5)},
        {" 5/3/2024 ", DateTime::date(2024, 3, 5)},
        {"5/3/2024 7:05", DateTime{2024, 3, 5, 7, 5, 0, false}},
        {"5/3/2024 17:05:09", DateTime{2024, 3, 5, 17, 5, 9, false}},
        {"29/02/2023", std::nullopt},
        {"31/04/2024", std::nullopt},
        {"1/13/2024", std::nullopt},
        {"0/1/2024", std::nullopt},
        {"05/03-2024", std::nullopt},
        {"05/03/202", std::nullopt},
        {"5/3/2024 25:00", std::nullopt},
        {"5/3/2024 7", std::nullopt},
        {"2024", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) expectParses(&DateTime::fromDayMonthYear, c);
}

TEST(DateTime, MonthDayYear) {
    // Same grammar with the month first, so "31/12/2023" fails on month 31.
    const Parse cases[] = {
        {"3/5/2024", DateTime::date(2024, 3, 5)},
        {"12/31/2023", DateTime::date(2023, 12, 31)},
        {"02/29/2024 10:30", DateTime{2024, 2, 29, 10, 30, 0, false}},
        {"31/12/2023", std::nullopt},
    };
    for (const auto& c : cases) expectParses(&DateTime::fromMonthDayYear, c);
}

TEST(DateTime, DdMmYyyy) {
    // Day, month and four-digit year with no separators; any time of day is dropped.
    EXPECT_EQ(DateTime::date(2024, 3, 5).ddmmyyyy(), "05032024");
    EXPECT_EQ(DateTime::date(2023, 12, 31).ddmmyyyy(), "31122023");
    EXPECT_EQ((DateTime{2024, 1, 9, 23, 59, 59, false}).ddmmyyyy(), "09012024");
}

TEST(DateTime, Valid) {
    struct Case {
        DateTime value;
        bool valid;
    };
    // Leap rule: 2000 is a leap year and 1900 is not (divisible by 100 but not by 400); year 0 and
    // month 0 are refused, and a default DateTime counts as valid.
    const Case cases[] = {
        {DateTime::date(2000, 2, 29), true},
        {DateTime::date(1900, 2, 29), false},
        {DateTime::date(2024, 2, 29), true},
        {DateTime::date(2023, 2, 29), false},
        {DateTime::date(2024, 4, 31), false},
        {DateTime::date(2024, 0, 1), false},
        {DateTime::date(0, 1, 1), false},
        {DateTime{2024, 1, 1, 23, 59, 59, false}, true},
        {DateTime{2024, 1, 1, 24, 0, 0, false}, false},
        {DateTime::timeOfDay(12, 60, 0), false},
        {DateTime::timeOfDay(0, 0, 0), true},
        {DateTime{}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.valid(), c.valid) << c.value.toStorage();
}

// Seconds since the epoch of a date and time read as UTC.
long long secondsOf(const DateTime& value) {
    // Zero-initialised, so every field not set below starts at 0.
    std::tm parts{};
    parts.tm_year = value.year - 1900;
    parts.tm_mon = value.month - 1;
    parts.tm_mday = value.day;
    parts.tm_hour = value.hour;
    parts.tm_min = value.minute;
    parts.tm_sec = value.second;
    return static_cast<long long>(timegm(&parts));
}

TEST(SystemClock, TellsTheLocalTime) {
    const char* saved = std::getenv("TZ");
    // The TZ value is copied into a string because the pointer from getenv may not survive the
    // setenv calls below.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    const auto nowIn = [](const char* zone) {
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ before the clock is asked for the time.
        tzset();
        return SystemClock().now();
    };
    const DateTime utc = nowIn("UTC0");
    const DateTime kiribati = nowIn("<+14>-14");
    // TZ is put back, or removed when it was not set, so later tests see the zone they started
    // with.
    if (previous) {
        setenv("TZ", previous->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    EXPECT_TRUE(utc.valid());
    EXPECT_FALSE(utc.timeOnly);
    // In POSIX form "<+14>-14" is fourteen hours ahead of UTC, so the two readings, taken moments
    // apart, differ by 14 × 3600 = 50400 seconds within 2.
    EXPECT_NEAR(static_cast<double>(secondsOf(kiribati) - secondsOf(utc)), 14 * 3600.0, 2.0);
    // The UTC reading must match the epoch clock within 2 seconds.
    EXPECT_NEAR(static_cast<double>(secondsOf(utc)), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
}  // namespace riapri
