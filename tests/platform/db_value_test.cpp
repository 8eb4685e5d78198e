/*
 * Checks how a database Value converts to text, to a double and to a whole number, and which error
 * number each refused conversion raises. Each table row fixes all three conversions for one value.
 */
#include <gtest/gtest.h>

#include <optional>

#include "db_test_fixture.h"
#include "platform/db/value.h"
#include "platform/error_codes.h"

namespace riapri::db::test {
namespace {

TEST(DbValue, ConvertsAsTheRuntimeDoes) {
    // One row per value. The text and number fields are always checked; the whole number is
    // checked only when the row gives one.
    struct Case {
        Value value;
        const char* text;
        double number;
        std::optional<long long> whole;  // none when out of the integer range
    };
    // The rows show that True gives -1 and False 0, and that text keeps its surrounding blanks
    // while " 12.75 " still parses as 12.75 and rounds to 13. The sum 0.1 + 0.2 prints as "0.3"
    // yet stays the exact double sum.
    const Case cases[] = {
        {Value(3.0), "3", 3.0, 3},
        {Value(-2.5), "-2.5", -2.5, -2},  // halves round to even
        {Value(3.5), "3.5", 3.5, 4},
        {Value(0.1 + 0.2), "0.3", 0.1 + 0.2, 0},
        {Value(1e20), "1E+20", 1e20, std::nullopt},
        {Value(42LL), "42", 42.0, 42},
        {Value(true), "True", -1.0, -1},
        {Value(false), "False", 0.0, 0},
        {Value(" 12.75 "), " 12.75 ", 12.75, 13},
        {Value(DateTime::date(2024, 1, 1)), "2024-01-01 00:00:00", 45292.0, 45292},
        {Value(DateTime::timeOfDay(12, 0, 0)), "12:00:00", 0.5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toText(), c.text);
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.number) << c.text;
        // 1e20 has no whole value in the row, so only its text and double are compared.
        if (c.whole) {
            EXPECT_EQ(c.value.toInteger(), *c.whole) << c.text;
        }
    }
}

// Null converts to neither text nor a number. Text that is not wholly numeric, including the empty
// string, is a type mismatch rather than zero, and 1e30 is out of the integer range.
TEST(DbValue, RefusesWhatCannotConvert) {
    EXPECT_EQ(errorNumberOf([] { Null.toText(); }), errc::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Null.toDouble(); }), errc::InvalidUseOfNull);
    EXPECT_EQ(errorNumberOf([] { Value("12a").toDouble(); }), errc::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Value("").toInteger(); }), errc::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Value(1e30).toInteger(); }), errc::Overflow);
}

}  // namespace
}  // namespace riapri::db::test
