#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace riapri::db::detail {

// Where each value of one column stands among a recordset's rows: folded value to the ordered
// positions holding it. Stamped with the state of the file it was built from, so that a change
// made by anyone else is noticed and the index built again.
class FindIndex {
public:
    struct Stamp {
        long long totalChanges = -1;
        long long dataVersion = -1;
        long long rollbacks = -1;
        bool operator==(const Stamp&) const = default;
    };

    // Adds a position; positions added in increasing order cost O(1).
    void add(const std::string& key, long long position);
    // Bulk building in any order: add with addUnordered, then sort once.
    void addUnordered(const std::string& key, long long position) { positions_[key].push_back(position); }
    void sortPositions();
    // The first position holding `key` at or after `from` (forward), or at or before it (backward).
    std::optional<long long> find(const std::string& key, long long from, bool forward) const;

    Stamp stamp;

private:
    std::unordered_map<std::string, std::vector<long long>> positions_;
};

}  // namespace riapri::db::detail
