#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite/file_format.h"

namespace riapri::sqlite {

class Database;

// The pages of one tree of the schema (a table's or an index's, its overflow pages included).
struct TreePages {
    std::string name;
    std::vector<std::uint32_t> pages;
};

// The pages of every tree of the database open as `database`, and the file open as `fd`, read
// inside a read transaction already begun there. Nothing unless every page of the file has exactly
// one owner: a tree, the free list (as long as its header says) or the lock-byte page. A file that
// fails this may still be read by the engine, but its pages cannot be handed from one owner to
// another with certainty.
std::optional<std::vector<TreePages>> pagesOfEveryTree(Database& database, int fd, const format::PageLayout& layout);

}  // namespace riapri::sqlite
