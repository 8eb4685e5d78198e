/*
 * Keeps, for each key, the smallest position it was added with, so find answers with the first row
 * holding that key.
 */
#include "platform/db/detail/find_index.h"

namespace riapri::db::detail {

void FindIndex::add(const std::string& key, long long position) {
    const auto [entry, added] = first_.try_emplace(key, position);
    // Adding 7 and then 3 for one key keeps 3.
    if (!added && position < entry->second) entry->second = position;
}

std::optional<long long> FindIndex::find(const std::string& key) const {
    const auto found = first_.find(key);
    if (found == first_.end()) return std::nullopt;
    return found->second;
}

}  // namespace riapri::db::detail
