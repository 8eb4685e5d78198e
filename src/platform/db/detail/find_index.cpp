#include "platform/db/detail/find_index.h"

#include <algorithm>

namespace riapri::db::detail {

void FindIndex::add(const std::string& key, long long position) {
    auto& list = positions_[key];
    if (list.empty() || list.back() < position) {
        list.push_back(position);
    } else {
        list.insert(std::lower_bound(list.begin(), list.end(), position), position);
    }
}

void FindIndex::sortPositions() {
    for (auto& [key, list] : positions_) std::sort(list.begin(), list.end());
}

std::optional<long long> FindIndex::find(const std::string& key, long long from, bool forward) const {
    const auto found = positions_.find(key);
    if (found == positions_.end()) return std::nullopt;
    const auto& list = found->second;
    if (forward) {
        const auto it = std::lower_bound(list.begin(), list.end(), from);
        if (it == list.end()) return std::nullopt;
        return *it;
    }
    const auto it = std::upper_bound(list.begin(), list.end(), from);
    if (it == list.begin()) return std::nullopt;
    return *std::prev(it);
}

}  // namespace riapri::db::detail
