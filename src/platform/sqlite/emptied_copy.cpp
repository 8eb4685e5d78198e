#include "platform/sqlite/emptied_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/errno_error.h"
#include "platform/fs/stream_copy.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/file_format.h"
#include "platform/sqlite/page_owners.h"
#include "platform/sqlite/statement.h"
#include "platform/text/ascii.h"

namespace riapri::sqlite {
namespace {

struct EmptiedTree {
    std::uint32_t root;
    unsigned char emptyType;  // an empty leaf of the root's kind
};

// What the copy writes: every page but `leftOut` copied, the roots emptied, and the pages left out
// chained in front of the file's free list.
struct CopyPlan {
    format::PageLayout layout;
    std::vector<EmptiedTree> roots;
    std::vector<std::uint32_t> leftOut;  // in page order
};

struct SchemaRow {
    std::string type, name, table;
    long long root;
};

bool beside(const std::filesystem::path& file, const char* suffix) {
    std::error_code error;
    return std::filesystem::exists(file.string() + suffix, error) || error;
}

std::optional<unsigned char> pageType(int from, std::uint32_t page, const format::PageLayout& layout) {
    unsigned char type = 0;
    const auto at = static_cast<off_t>(layout.offsetOf(page) + (page == 1 ? format::HeaderSize : 0));
    if (::pread(from, &type, 1, at) != 1) return std::nullopt;
    return type;
}

std::vector<SchemaRow> readSchema(Database& database) {
    std::vector<SchemaRow> schema;
    Statement rows(database, "SELECT type, name, tbl_name, rootpage FROM sqlite_master");
    while (rows.step()) {
        schema.push_back({rows.getText(0), rows.getText(1), rows.getText(2), rows.isNull(3) ? 0 : rows.getInt(3)});
    }
    return schema;
}

bool isNamed(const std::string& name, const std::vector<const SchemaRow*>& tables) {
    return std::any_of(tables.begin(), tables.end(),
                       [&](const SchemaRow* table) { return text::equalsNoCase(table->name, name); });
}

// Whether a table outside `tables` has a foreign key that refers to one of them.
bool referredToFromOutside(Database& database, const std::vector<SchemaRow>& schema,
                           const std::vector<const SchemaRow*>& tables) {
    Statement parents(database, "SELECT \"table\" FROM pragma_foreign_key_list(?1)");
    for (const SchemaRow& row : schema) {
        if (row.type != "table" || isNamed(row.name, tables)) continue;
        parents.reset();
        parents.bind(1, row.name);
        while (parents.step()) {
            if (isNamed(parents.getText(0), tables)) return true;
        }
    }
    return false;
}

// The trees of the tables named: each table's own and those of its indexes. Nothing where
// deleting the table's rows would do more than free its pages (a trigger that would run, a virtual
// table, another table's foreign key to it).
std::optional<std::vector<SchemaRow>> treesToEmpty(Database& database, std::span<const std::string_view> names) {
    const std::vector<SchemaRow> schema = readSchema(database);
    std::vector<const SchemaRow*> tables;
    for (const std::string_view name : names) {
        const auto own = std::find_if(schema.begin(), schema.end(), [&](const SchemaRow& row) {
            return row.type == "table" && text::equalsNoCase(row.name, name);
        });
        // A table named twice (in another letter case, say) is emptied once.
        if (own != schema.end() && std::find(tables.begin(), tables.end(), &*own) == tables.end()) {
            tables.push_back(&*own);
        }
    }
    std::vector<SchemaRow> trees;
    for (const SchemaRow* table : tables) {
        for (const SchemaRow& row : schema) {
            if (!text::equalsNoCase(row.table, table->name)) continue;
            if (row.type == "trigger") return std::nullopt;
            if (row.type != "table" && row.type != "index") continue;
            if (row.root <= 1 || row.root > UINT32_MAX) return std::nullopt;  // a virtual table has none
            trees.push_back(row);
        }
    }
    if (referredToFromOutside(database, schema, tables)) return std::nullopt;
    return trees;
}

// Reads, inside the read transaction already begun, which pages the copy leaves out; nothing where
// the file is not one to copy so with certainty.
std::optional<CopyPlan> planCopy(Database& database, const std::filesystem::path& file, int from,
                                 std::span<const std::string_view> tables) {
    const std::optional<format::PageLayout> layout = format::plainLayout(database.fileHeader());
    if (!layout) return std::nullopt;
    CopyPlan plan{*layout, {}, {}};

    // The file open as `from` is the one the engine reads, and as long as its header says.
    struct stat opened {};
    struct stat named {};
    if (::fstat(from, &opened) != 0 || ::stat(file.c_str(), &named) != 0) return std::nullopt;
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) return std::nullopt;
    if (static_cast<std::uint64_t>(opened.st_size) != std::uint64_t{layout->pageCount} * layout->pageSize) {
        return std::nullopt;
    }

    const auto trees = treesToEmpty(database, tables);
    if (!trees) return std::nullopt;
    const auto owners = pagesOfEveryTree(database, from, *layout);
    if (!owners) return std::nullopt;
    for (const SchemaRow& tree : *trees) {
        const auto pages = std::find_if(owners->begin(), owners->end(),
                                        [&](const TreePages& owned) { return owned.name == tree.name; });
        const auto root = static_cast<std::uint32_t>(tree.root);
        if (pages == owners->end() || std::find(pages->pages.begin(), pages->pages.end(), root) == pages->pages.end()) {
            return std::nullopt;
        }
        for (const std::uint32_t page : pages->pages)
            if (page != root) plan.leftOut.push_back(page);
        const std::optional<unsigned char> type = pageType(from, root, *layout);
        if (!type) return std::nullopt;
        if (*type == format::InteriorTable || *type == format::LeafTable) {
            plan.roots.push_back({root, format::LeafTable});
        } else if (*type == format::InteriorIndex || *type == format::LeafIndex) {
            plan.roots.push_back({root, format::LeafIndex});
        } else {
            return std::nullopt;
        }
    }
    std::sort(plan.leftOut.begin(), plan.leftOut.end());
    return plan;
}

void writeCopy(const CopyPlan& plan, int from, int to) {
    const format::PageLayout& layout = plan.layout;
    const std::uint64_t pageSize = layout.pageSize;
    if (::ftruncate(to, static_cast<off_t>(pageSize * layout.pageCount)) != 0) fs::raiseErrno(errno);

    // Every page kept, run by run.
    std::uint64_t next = 1;
    const auto copyUpTo = [&](std::uint64_t end) {  // pages next .. end - 1
        if (end > next) fs::copyRange(from, to, layout.offsetOf(next), (end - next) * pageSize);
    };
    for (const std::uint32_t page : plan.leftOut) {
        copyUpTo(page);
        next = page + std::uint64_t{1};
    }
    copyUpTo(std::uint64_t{layout.pageCount} + 1);

    std::vector<unsigned char> page(pageSize, 0);
    for (const EmptiedTree& tree : plan.roots) {
        std::fill(page.begin(), page.end(), 0);
        page[0] = tree.emptyType;
        // The cell content area starts at the end of the page (0 stands for 65536).
        page[5] = static_cast<unsigned char>((pageSize >> 8) & 0xff);
        page[6] = static_cast<unsigned char>(pageSize & 0xff);
        fs::writeAt(to, page.data(), page.size(), layout.offsetOf(tree.root));
    }
    if (plan.leftOut.empty()) return;

    // The pages left out become free: each trunk lists the next pages as leaves (no more than the
    // engine itself puts in one), the last leads to the file's own free list.
    const std::size_t leavesPerTrunk = pageSize / 4 - 8;
    for (std::size_t trunk = 0; trunk < plan.leftOut.size(); trunk += leavesPerTrunk + 1) {
        const std::size_t leaves = std::min(leavesPerTrunk, plan.leftOut.size() - trunk - 1);
        const std::size_t following = trunk + leaves + 1;
        std::fill(page.begin(), page.end(), 0);
        format::writeBigEndian(&page[0], following < plan.leftOut.size() ? plan.leftOut[following] : layout.firstTrunk);
        format::writeBigEndian(&page[4], static_cast<std::uint32_t>(leaves));
        for (std::size_t leaf = 0; leaf < leaves; ++leaf)
            format::writeBigEndian(&page[8 + 4 * leaf], plan.leftOut[trunk + 1 + leaf]);
        fs::writeAt(to, page.data(), page.size(), layout.offsetOf(plan.leftOut[trunk]));
    }
    std::array<unsigned char, 8> freeList{};
    format::writeBigEndian(&freeList[0], plan.leftOut.front());
    format::writeBigEndian(&freeList[4], layout.freePages + static_cast<std::uint32_t>(plan.leftOut.size()));
    fs::writeAt(to, freeList.data(), freeList.size(), format::FirstTrunkAt);
}

}  // namespace

bool copyWithTablesEmptied(const std::filesystem::path& file, int from, int to,
                           std::span<const std::string_view> tables) {
    // The engine looks for them beside the file a link leads to.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error || beside(target, "-journal") || beside(target, "-wal")) return false;
    std::optional<Database> database;
    std::optional<CopyPlan> plan;
    try {
        database.emplace(file, Database::Mode::ReadOnly);
        if (database->readsPrivateCopy()) return false;  // a change was under way
        // The first read takes the file's shared lock, held until the copy is written.
        database->exec("BEGIN");
        database->exec("SELECT count(*) FROM sqlite_master");
        plan = planCopy(*database, file, from, tables);
    } catch (const std::exception&) {
        return false;
    }
    if (!plan) return false;
    writeCopy(*plan, from, to);
    return true;
}

}  // namespace riapri::sqlite
