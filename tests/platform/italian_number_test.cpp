// Figures as an Italian office writes them: a dot between thousands, a comma before the decimals.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/text/italian_number.h"

namespace riapri::text {
namespace {

// One case per row: the integer and the exact text italianCount must give for it. The 999/1000
// boundary is where the first dot appears. The long long minimum has no positive counterpart in
// long long, so its digits cannot come from negating it first.
struct Count {
    long long value;
    const char* written;
};

TEST(ItalianNumber, CountsTakeADotBetweenThousands) {
    for (const Count& c :
         {Count{0, "0"}, Count{7, "7"}, Count{999, "999"}, Count{1000, "1.000"}, Count{4001, "4.001"},
          Count{150000, "150.000"}, Count{1234567, "1.234.567"}, Count{-1000, "-1.000"}, Count{-999, "-999"},
          Count{std::numeric_limits<long long>::min(), "-9.223.372.036.854.775.808"}}) {
        EXPECT_EQ(italianCount(c.value), c.written) << c.value;
    }
}

struct Quantity {
    double value;
    int decimals;
    const char* written;
};

// Here decimals is the most digits kept after the comma: the value is rounded to it, then trailing
// zeros go. For example, 1234567.8912 at 3 gives ",891" and at 6 gives ",8912". 22183.5 keeps one
// digit, and 39915 has no comma at all.
TEST(ItalianNumber, QuantitiesTakeACommaBeforeTheirDecimalsAndDropTrailingZeros) {
    for (const Quantity& q : {
             Quantity{0, 3, "0"},
             Quantity{22183.5, 3, "22.183,5"},
             Quantity{39915, 3, "39.915"},
             Quantity{-2035, 3, "-2.035"},
             Quantity{24202.75, 3, "24.202,75"},
             Quantity{0.125, 3, "0,125"},
             Quantity{-0.125, 3, "-0,125"},
             Quantity{1234567.8912, 3, "1.234.567,891"},
             Quantity{1234567.8912, 6, "1.234.567,8912"},
             Quantity{999.9996, 3, "1.000"},  // rounded up into the next thousand
             Quantity{-0.0001, 3, "0"},       // rounds to nothing: no sign
             Quantity{1e15, 3, "1.000.000.000.000.000"},
         }) {
        // Streaming q.value names the failing case in the report, since the loop runs every row
        // inside one test.
        EXPECT_EQ(italianQuantity(q.value, q.decimals), q.written) << q.value;
    }
    // Infinity and NaN, called with the default decimals, give the words "non numerico" rather
    // than digits.
    EXPECT_EQ(italianQuantity(std::numeric_limits<double>::infinity()), "non numerico");
    EXPECT_EQ(italianQuantity(std::numeric_limits<double>::quiet_NaN()), "non numerico");
}

}  // namespace
}  // namespace riapri::text
