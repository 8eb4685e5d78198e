#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace riapri::db::detail {

// Where each value of one column first stands among a recordset's rows: folded value to the
// first position holding it. Stamped with the state of the file it was built from, so that a
// change made by anyone else is noticed and the index built again.
class FindIndex {
public:
    struct Stamp {
        long long totalChanges = -1;
        long long dataVersion = -1;
        long long rollbacks = -1;
        bool operator==(const Stamp&) const = default;
    };

    // Adds a position, in any order; the smallest position of a key is kept.
    void add(const std::string& key, long long position);
    // The first position holding `key`.
    std::optional<long long> find(const std::string& key) const;

    Stamp stamp;

private:
    std::unordered_map<std::string, long long> first_;
};

}  // namespace riapri::db::detail
