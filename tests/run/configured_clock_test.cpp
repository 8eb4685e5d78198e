/*
 * Checks that RIAPRI_TODAY, when set, fixes the date that todaySetting and ConfiguredClock report
 * as today, and that only an exact YYYY-MM-DD date that exists is accepted.
 */
#include "run/configured_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/error.h"

namespace riapri {
namespace {

class TodaySetting : public testing::Test {
protected:
    // Unsetting the variable here keeps a value set by one test from reaching later tests in the
    // same process.
    ~TodaySetting() override { unsetenv("RIAPRI_TODAY"); }
};

TEST_F(TodaySetting, StandsForTodayOnlyWhenSet) {
    unsetenv("RIAPRI_TODAY");
    EXPECT_FALSE(todaySetting().has_value());

    setenv("RIAPRI_TODAY", "2024-02-29", 1);
    EXPECT_EQ(todaySetting(), DateTime::date(2024, 2, 29));
    const DateTime now = ConfiguredClock().now();
    EXPECT_EQ(now.dateOnly(), DateTime::date(2024, 2, 29));
    EXPECT_FALSE(now.timeOnly);
}

TEST_F(TodaySetting, AnythingButADateIsRefused) {
    // The refused texts include 29 February of a year that is not a leap year, unpadded fields,
    // surrounding spaces and a sign.
    for (const char* text : {"05/03/2024", "10:30:00", "2023-02-29", "tomorrow", "2024-03-05 10:00:00",
                             "2024-03-05T10:00", "2024-3-5", " 2024-03-05", "2024-03-05 ", "+2024-03-05"}) {
        setenv("RIAPRI_TODAY", text, 1);
        EXPECT_THROW(todaySetting(), Error) << text;
        EXPECT_THROW(ConfiguredClock().now(), Error) << text;
    }
}

}  // namespace
}  // namespace riapri
