#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Maps and sets keyed by text that are searched with a view of a row's text, without a copy.
namespace riapri::text {

// Not noexcept on purpose: the standard library then keeps each key's hash beside it, so a search
// compares hashes instead of hashing every key it meets in the bucket again (a fast hash of its own
// would make it do that), which halved the time of a lookup in the movement sums.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using ByText = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// The value kept under `key`, made when there is none yet; the key is copied only then.
template <class Value>
Value& entry(ByText<Value>& map, std::string_view key) {
    const auto found = map.find(key);
    return found != map.end() ? found->second : map.try_emplace(std::string(key)).first->second;
}

}  // namespace riapri::text
