#include "platform/db/value.h"

#include <cmath>
#include <limits>

#include "platform/db/detail/errors.h"
#include "platform/db/detail/number_text.h"

namespace riapri::db {

// Converts values by their stored kind as the runtime would, parsing text as a number and raising
// for nulls and unparsable text.
double Value::toDouble() const {
    if (isNull()) detail::raiseInvalidUseOfNull();
    // Yes is -1, so true converts to -1.0.
    if (isBool()) return asBool() ? -1.0 : 0.0;
    if (isInteger()) return static_cast<double>(asInteger());
    if (isDouble()) return asDouble();
    if (isDate()) return detail::dateSerial(asDate());
    const auto number = detail::parseNumber(asText());
    if (!number) detail::raiseTypeMismatch();
    return *number;
}

long long Value::toInteger() const {
    // Integers return directly, never passing through a double that would lose precision above
    // 2^53.
    if (isInteger()) return asInteger();
    // Halves round to even, as the runtime's integer conversion does.
    const double rounded = std::nearbyint(toDouble());
    // The bounds are -2^63 and 2^63, the range of long long; a NaN fails both tests and also
    // raises overflow.
    if (!(rounded >= -9.2233720368547758e18 && rounded < 9.2233720368547758e18)) detail::raiseOverflow();
    return static_cast<long long>(rounded);
}

std::string Value::toText() const {
    if (isNull()) detail::raiseInvalidUseOfNull();
    if (isText()) return asText();
    if (isBool()) return asBool() ? "True" : "False";
    if (isInteger()) return detail::formatInteger(asInteger());
    if (isDouble()) return detail::formatNumber(asDouble());
    // Only a date is left at this point.
    return asDate().toStorage();
}

}  // namespace riapri::db
