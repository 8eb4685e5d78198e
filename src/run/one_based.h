#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri {

// A fixed number of slots numbered 1 to N, as the run's lists are; any other index is an error.
template <typename T, std::size_t N>
class OneBased {
public:
    static constexpr int size() { return static_cast<int>(N); }

    T& operator[](int index) { return slots_[checked(index)]; }
    const T& operator[](int index) const { return slots_[checked(index)]; }
    void fill(const T& value) { slots_.fill(value); }

private:
    static std::size_t checked(int index) {
        if (index < 1 || index > static_cast<int>(N)) throw Error(errc::SubscriptOutOfRange, "Subscript out of range");
        return static_cast<std::size_t>(index - 1);
    }
    std::array<T, N> slots_{};
};

}  // namespace riapri
