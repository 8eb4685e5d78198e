#include "platform/text/italian_number.h"

#include <cmath>
#include <cstdio>

namespace riapri::text {

namespace {

// The digits of a whole part with a dot before each group of three from the right.
std::string grouped(const std::string& digits) {
    std::string result;
    result.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) result += '.';
        result += digits[i];
    }
    return result;
}

}  // namespace

std::string italianCount(long long value) {
    // The magnitude as unsigned: the smallest long long has no positive counterpart.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return (value < 0 ? "-" : "") + grouped(std::to_string(magnitude));
}

std::string italianQuantity(double value, int decimals) {
    if (!std::isfinite(value)) return "non numerico";
    char plain[400];
    std::snprintf(plain, sizeof plain, "%.*f", decimals, std::fabs(value));
    std::string text = plain;
    std::string fraction;
    if (const auto point = text.find('.'); point != std::string::npos) {
        fraction = text.substr(point + 1);
        text.erase(point);
        fraction.erase(fraction.find_last_not_of('0') + 1);
    }
    // A value that rounds to zero is shown without a sign.
    const bool negative = value < 0 && (text.find_first_not_of('0') != std::string::npos || !fraction.empty());
    return (negative ? "-" : "") + grouped(text) + (fraction.empty() ? "" : "," + fraction);
}

}  // namespace riapri::text
