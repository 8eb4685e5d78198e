#pragma once

#include <cstddef>
#include <cstdint>

namespace riapri::installation {

// splitmix64: a fixed generator, so the sample data does not change with the standard library.
// Ranges come from plain modulo; the tiny bias does not matter for sample data.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from low to high, both included.
    int between(int low, int high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<int>(next() % span);
    }

    bool chance(int percent) { return between(1, 100) <= percent; }

    template <typename T, std::size_t N>
    const T& pick(const T (&choices)[N]) {
        return choices[next() % N];
    }

private:
    std::uint64_t state_;
};

}  // namespace riapri::installation
