#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace riapri::text {

// Values by text for a pass that looks a key up for each of many rows (the movements' codes): a
// table of places with open addressing, whose size is a power of two, over the entries in the
// order they were made. A lookup costs a hash, a mask and, mostly, one comparison; the node-based
// map of the standard library also divides twice and follows a pointer of another key.
template <class Value>
class TextTable {
public:
    using Entry = std::pair<std::string, Value>;

    // The value kept under `key`, made (value-initialised) when there is none yet; the key is
    // copied only then. The reference holds until the next entry is made.
    Value& entry(std::string_view key) {
        if ((entries_.size() + 1) * 2 > places_.size()) grow();
        const std::size_t hash = std::hash<std::string_view>{}(key);
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint32_t place = places_[at];
            if (place == 0) {
                entries_.emplace_back(std::string(key), Value{});
                hashes_.push_back(hash);
                places_[at] = static_cast<std::uint32_t>(entries_.size());
                return entries_.back().second;
            }
            if (hashes_[place - 1] == hash && entries_[place - 1].first == key) return entries_[place - 1].second;
        }
    }

    // The entries, in the order they were made.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry> takeEntries() && { return std::move(entries_); }
    std::size_t size() const { return entries_.size(); }

private:
    void grow() {
        const std::size_t size = places_.empty() ? 1024 : places_.size() * 2;
        places_.assign(size, 0);
        mask_ = size - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t at = hashes_[i] & mask_;
            while (places_[at] != 0) at = (at + 1) & mask_;
            places_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::size_t> hashes_;
    std::vector<std::uint32_t> places_;  // an entry's number from 1, 0 where none
    std::size_t mask_ = 0;
};

}  // namespace riapri::text
