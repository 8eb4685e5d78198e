#include "platform/sqlite/page_owners.h"

#include <unistd.h>

#include <map>
#include <vector>

#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

namespace riapri::sqlite {
namespace {

// Marks each page as it is found an owner; a second owner, or a page outside the file, ends it.
class Claims {
public:
    explicit Claims(std::uint32_t pageCount) : claimed_(std::size_t{pageCount} + 1, false) {}
    bool claim(std::uint64_t page) {
        if (page < 1 || page >= claimed_.size() || claimed_[page]) return false;
        claimed_[page] = true;
        return true;
    }
    bool everyPageClaimed() const {
        for (std::size_t page = 1; page < claimed_.size(); ++page)
            if (!claimed_[page]) return false;
        return true;
    }

private:
    std::vector<bool> claimed_;
};

// The free list's trunk pages and the leaves each lists, claimed; false where it is not the list
// of as many pages as the header says.
bool claimFreeList(int fd, const format::PageLayout& layout, Claims& claims) {
    std::vector<unsigned char> trunk(layout.pageSize);
    const std::uint32_t mostLeaves = layout.pageSize / 4 - 2;
    std::uint64_t found = 0;
    for (std::uint32_t page = layout.firstTrunk; page != 0;) {
        if (!claims.claim(page) || ++found > layout.freePages) return false;
        const auto at = static_cast<off_t>(layout.offsetOf(page));
        if (::pread(fd, trunk.data(), trunk.size(), at) != static_cast<ssize_t>(trunk.size())) return false;
        const std::uint32_t leaves = format::readBigEndian(&trunk[4]);
        if (leaves > mostLeaves) return false;
        for (std::uint32_t leaf = 0; leaf < leaves; ++leaf) {
            if (!claims.claim(format::readBigEndian(&trunk[8 + 4 * std::size_t{leaf}]))) return false;
        }
        found += leaves;
        page = format::readBigEndian(&trunk[0]);
    }
    return found == layout.freePages;
}

}  // namespace

std::optional<std::vector<TreePages>> pagesOfEveryTree(Database& database, int fd, const format::PageLayout& layout) {
    Claims claims(layout.pageCount);
    if (layout.lockBytePage() <= layout.pageCount) claims.claim(layout.lockBytePage());

    std::vector<TreePages> trees;
    std::map<std::string, std::size_t> treeNamed;
    // One walk over every tree of the schema, the schema's own included.
    Statement pages(database, "SELECT name, pageno FROM dbstat");
    while (pages.step()) {
        const long long page = pages.getInt(1);
        if (page < 1 || !claims.claim(static_cast<std::uint64_t>(page))) return std::nullopt;
        const auto [named, added] = treeNamed.try_emplace(pages.getText(0), trees.size());
        if (added) trees.push_back({named->first, {}});
        trees[named->second].pages.push_back(static_cast<std::uint32_t>(page));
    }
    if (!claimFreeList(fd, layout, claims) || !claims.everyPageClaimed()) return std::nullopt;
    return trees;
}

}  // namespace riapri::sqlite
