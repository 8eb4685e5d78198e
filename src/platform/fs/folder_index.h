#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace riapri::fs {

// The names in one folder (without "." and ".."), in byte order. Raises the runtime's error for
// a folder that cannot be read.
std::vector<std::string> folderEntries(int folderFd);

// The entries of one folder, looked up by name as Windows does: the exact spelling when present,
// else the entry equal without regard to case; when several are, the first in byte order.
class FolderIndex {
public:
    explicit FolderIndex(const std::vector<std::string>& names);

    std::optional<std::string> find(std::string_view name) const;
    // Records an entry made in the folder after the index was read.
    void add(const std::string& name);

private:
    std::unordered_set<std::string> exact_;
    std::unordered_map<std::string, std::string> byFoldedName_;  // folded name -> first entry
};

}  // namespace riapri::fs
