#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>

#include "riapri/years.h"

namespace riapri::installation {

// The setting RIAPRI_CLOSING_YEAR of the environment: nothing when unset or empty, else what it
// says, which parseClosingYear may refuse.
inline std::optional<std::string_view> closingYearGiven() {
    const char* value = std::getenv(ClosingYearSetting);
    if (!value || !*value) return std::nullopt;
    return std::string_view(value);
}

// The closing year of the installations this tool writes: the one the program would take from
// the environment (RIAPRI_CLOSING_YEAR, else the build's default as of today). Read once.
inline int closingYear() {
    static const int year = [] {
        if (const auto given = closingYearGiven()) {
            if (const auto parsed = parseClosingYear(*given)) return *parsed;
        }
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return defaultClosingYear(BuiltClosingYear, local.tm_year + 1900);
    }();
    return year;
}

}  // namespace riapri::installation
