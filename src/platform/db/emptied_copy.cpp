#include "platform/db/emptied_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/errno_error.h"
#include "platform/fs/stream_copy.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "platform/text/ascii.h"

namespace riapri::db {
namespace {

// The database file format's fields used here: big-endian integers at fixed offsets of the first
// page, and the header of a b-tree page.
constexpr std::size_t PageSizeAt = 16;
constexpr std::size_t WriteVersionAt = 18;
constexpr std::size_t ReadVersionAt = 19;
constexpr std::size_t ReservedBytesAt = 20;
constexpr std::size_t ChangeCounterAt = 24;
constexpr std::size_t PageCountAt = 28;
constexpr std::size_t FirstTrunkAt = 32;
constexpr std::size_t FreePageCountAt = 36;
constexpr std::size_t LargestRootAt = 52;  // non-zero in auto-vacuum mode
constexpr std::size_t VersionValidForAt = 92;
constexpr std::string_view Magic{"SQLite format 3\0", 16};

constexpr unsigned char InteriorIndex = 0x02;
constexpr unsigned char InteriorTable = 0x05;
constexpr unsigned char LeafIndex = 0x0a;
constexpr unsigned char LeafTable = 0x0d;

// The page holding the bytes the engine locks, never part of the database's pages.
constexpr std::uint64_t LockByteOffset = 0x40000000;

std::uint32_t readBigEndian(const unsigned char* bytes, std::size_t count = 4) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

void writeBigEndian(unsigned char* bytes, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

struct EmptiedTree {
    std::uint32_t root;
    unsigned char emptyType;  // an empty leaf of the root's kind
};

// What the copy writes: every page but `leftOut` copied, the roots emptied, and the pages left out
// chained in front of the file's free list.
struct CopyPlan {
    std::uint32_t pageSize = 0;
    std::uint32_t pageCount = 0;
    std::uint32_t firstTrunk = 0;
    std::uint32_t freePages = 0;
    std::vector<EmptiedTree> roots;
    std::vector<std::uint32_t> leftOut;  // in page order
};

bool beside(const std::filesystem::path& file, const char* suffix) {
    std::error_code error;
    return std::filesystem::exists(file.string() + suffix, error) || error;
}

std::optional<unsigned char> pageType(int from, std::uint32_t page, std::uint32_t pageSize) {
    unsigned char type = 0;
    const off_t at = static_cast<off_t>(page - 1) * pageSize + (page == 1 ? 100 : 0);
    if (::pread(from, &type, 1, at) != 1) return std::nullopt;
    return type;
}

// The trees of the tables named: each table's own and those of its indexes. Nothing where a table
// is one the plain deletion would treat otherwise (a virtual table, a trigger that would run).
std::optional<std::vector<std::pair<std::string, std::uint32_t>>> treesOf(sqlite::Database& database,
                                                                          std::span<const std::string_view> tables) {
    struct SchemaRow {
        std::string type, name, table;
        long long root;
    };
    std::vector<SchemaRow> schema;
    sqlite::Statement rows(database, "SELECT type, name, tbl_name, rootpage FROM sqlite_master");
    while (rows.step()) {
        schema.push_back({rows.getText(0), rows.getText(1), rows.getText(2), rows.isNull(3) ? 0 : rows.getInt(3)});
    }
    std::vector<std::pair<std::string, std::uint32_t>> trees;
    for (const std::string_view table : tables) {
        const auto own = std::find_if(schema.begin(), schema.end(), [&](const SchemaRow& row) {
            return row.type == "table" && text::equalsNoCase(row.name, table);
        });
        if (own == schema.end()) continue;
        for (const SchemaRow& row : schema) {
            if (!text::equalsNoCase(row.table, own->name)) continue;
            if (row.type == "trigger") return std::nullopt;
            if (row.type != "table" && row.type != "index") continue;
            if (row.root <= 1 || row.root > UINT32_MAX) return std::nullopt;  // a virtual table has none
            trees.emplace_back(row.name, static_cast<std::uint32_t>(row.root));
        }
    }
    return trees;
}

// Reads, inside the read transaction already begun, which pages the copy leaves out; nothing where
// the file is not one to copy so with certainty.
std::optional<CopyPlan> planCopy(sqlite::Database& database, const std::filesystem::path& file, int from,
                                 std::span<const std::string_view> tables) {
    const std::array<unsigned char, 100> header = database.fileHeader();
    if (std::memcmp(header.data(), Magic.data(), Magic.size()) != 0) return std::nullopt;
    CopyPlan plan;
    plan.pageSize = readBigEndian(&header[PageSizeAt], 2);
    if (plan.pageSize == 1) plan.pageSize = 65536;
    if (header[WriteVersionAt] != 1 || header[ReadVersionAt] != 1 || header[ReservedBytesAt] != 0) return std::nullopt;
    if (readBigEndian(&header[ChangeCounterAt]) != readBigEndian(&header[VersionValidForAt])) return std::nullopt;
    if (readBigEndian(&header[LargestRootAt]) != 0) return std::nullopt;
    plan.pageCount = readBigEndian(&header[PageCountAt]);
    plan.firstTrunk = readBigEndian(&header[FirstTrunkAt]);
    plan.freePages = readBigEndian(&header[FreePageCountAt]);

    // The file open as `from` is the one the engine reads, and as long as its header says.
    struct stat opened {};
    struct stat named {};
    if (::fstat(from, &opened) != 0 || ::stat(file.c_str(), &named) != 0) return std::nullopt;
    if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) return std::nullopt;
    if (static_cast<std::uint64_t>(opened.st_size) != std::uint64_t{plan.pageCount} * plan.pageSize) {
        return std::nullopt;
    }

    const auto trees = treesOf(database, tables);
    if (!trees) return std::nullopt;
    const std::uint64_t lockBytePage = LockByteOffset / plan.pageSize + 1;
    std::vector<bool> claimed(std::size_t{plan.pageCount} + 1, false);
    sqlite::Statement pages(database, "SELECT pageno FROM dbstat WHERE name = ?1");
    for (const auto& [name, root] : *trees) {
        pages.reset();
        pages.bind(1, name);
        bool rootSeen = false;
        while (pages.step()) {
            const long long page = pages.getInt(0);
            if (page < 2 || page > plan.pageCount || static_cast<std::uint64_t>(page) == lockBytePage) {
                return std::nullopt;
            }
            if (claimed[static_cast<std::size_t>(page)]) return std::nullopt;
            claimed[static_cast<std::size_t>(page)] = true;
            if (page == root) {
                rootSeen = true;
            } else {
                plan.leftOut.push_back(static_cast<std::uint32_t>(page));
            }
        }
        const std::optional<unsigned char> type = pageType(from, root, plan.pageSize);
        if (!rootSeen || !type) return std::nullopt;
        if (*type == InteriorTable || *type == LeafTable) {
            plan.roots.push_back({root, LeafTable});
        } else if (*type == InteriorIndex || *type == LeafIndex) {
            plan.roots.push_back({root, LeafIndex});
        } else {
            return std::nullopt;
        }
    }
    std::sort(plan.leftOut.begin(), plan.leftOut.end());
    return plan;
}

void writeCopy(const CopyPlan& plan, int from, int to) {
    const std::uint64_t pageSize = plan.pageSize;
    if (::ftruncate(to, static_cast<off_t>(pageSize * plan.pageCount)) != 0) fs::raiseErrno(errno);

    // Every page kept, run by run.
    std::uint64_t next = 1;
    const auto copyUpTo = [&](std::uint64_t end) {  // pages next .. end - 1
        if (end > next) fs::copyRange(from, to, (next - 1) * pageSize, (end - next) * pageSize);
    };
    for (const std::uint32_t page : plan.leftOut) {
        copyUpTo(page);
        next = page + std::uint64_t{1};
    }
    copyUpTo(std::uint64_t{plan.pageCount} + 1);

    std::vector<unsigned char> page(pageSize, 0);
    for (const EmptiedTree& tree : plan.roots) {
        std::fill(page.begin(), page.end(), 0);
        page[0] = tree.emptyType;
        // The cell content area starts at the end of the page (0 stands for 65536).
        page[5] = static_cast<unsigned char>((pageSize >> 8) & 0xff);
        page[6] = static_cast<unsigned char>(pageSize & 0xff);
        fs::writeAt(to, page.data(), page.size(), (tree.root - std::uint64_t{1}) * pageSize);
    }
    if (plan.leftOut.empty()) return;

    // The pages left out become free: each trunk lists the next pages as leaves (no more than the
    // engine itself puts in one), the last leads to the file's own free list.
    const std::size_t leavesPerTrunk = pageSize / 4 - 8;
    for (std::size_t trunk = 0; trunk < plan.leftOut.size(); trunk += leavesPerTrunk + 1) {
        const std::size_t leaves = std::min(leavesPerTrunk, plan.leftOut.size() - trunk - 1);
        const std::size_t following = trunk + leaves + 1;
        std::fill(page.begin(), page.end(), 0);
        writeBigEndian(&page[0], following < plan.leftOut.size() ? plan.leftOut[following] : plan.firstTrunk);
        writeBigEndian(&page[4], static_cast<std::uint32_t>(leaves));
        for (std::size_t leaf = 0; leaf < leaves; ++leaf)
            writeBigEndian(&page[8 + 4 * leaf], plan.leftOut[trunk + 1 + leaf]);
        fs::writeAt(to, page.data(), page.size(), (plan.leftOut[trunk] - std::uint64_t{1}) * pageSize);
    }
    std::array<unsigned char, 8> freeList{};
    writeBigEndian(&freeList[0], plan.leftOut.front());
    writeBigEndian(&freeList[4], plan.freePages + static_cast<std::uint32_t>(plan.leftOut.size()));
    fs::writeAt(to, freeList.data(), freeList.size(), FirstTrunkAt);
}

}  // namespace

bool copyWithTablesEmptied(const std::filesystem::path& file, int from, int to,
                           std::span<const std::string_view> tables) {
    // The engine looks for them beside the file a link leads to.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error || beside(target, "-journal") || beside(target, "-wal")) return false;
    std::optional<sqlite::Database> database;
    std::optional<CopyPlan> plan;
    try {
        database.emplace(file, sqlite::Database::Mode::ReadOnly);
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

}  // namespace riapri::db
