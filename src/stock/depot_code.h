#pragma once

#include <array>
#include <string_view>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::stock {

inline constexpr int DepotCount = 5;

// The depot number as movements store it: two digits with a leading zero.
inline std::string_view depotCode(int depot) {
    static constexpr std::array<std::string_view, DepotCount> codes{"01", "02", "03", "04", "05"};
    if (depot < 1 || depot > DepotCount) throw Error(errc::SubscriptOutOfRange, "Subscript out of range");
    return codes[static_cast<std::size_t>(depot - 1)];
}

}  // namespace riapri::stock
