#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/db/detail/column_set.h"
#include "platform/sqlite/statement.h"

namespace riapri::sqlite {
class Database;
}

namespace riapri::db::detail {

class StatementCache;

// A prepared statement lent out by the cache for one use; given back (reset, bindings cleared)
// when the lease ends. While lent it is handed to no one else.
class StatementLease {
public:
    struct Entry {
        std::string sql;
        sqlite::Statement statement;
        std::shared_ptr<const ColumnSet> columns;
        bool lent = false;
    };
    StatementLease(StatementCache& cache, std::list<Entry>::iterator entry);
    ~StatementLease();
    StatementLease(StatementLease&&) noexcept;
    StatementLease& operator=(StatementLease&&) = delete;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    sqlite::Statement& operator*() { return entry_->statement; }
    sqlite::Statement* operator->() { return &entry_->statement; }
    // The result columns, computed when the statement was first prepared.
    const std::shared_ptr<const ColumnSet>& columns() const { return entry_->columns; }

private:
    StatementCache* cache_;
    std::list<Entry>::iterator entry_;
};

// Prepared statements of one engine handle, by SQL text, least recently used first out.
// Statements that differ only in their literals share one entry because the literals travel as
// parameters.
class StatementCache {
public:
    explicit StatementCache(sqlite::Database& db, std::size_t capacity = 64) : db_(db), capacity_(capacity) {}
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Raises sqlite::Exception when the text does not prepare.
    StatementLease lease(std::string_view sql);
    void clear();
    // Forgets the statements nobody holds, whose result columns a change of the schema may have
    // made wrong.
    void dropIdle();

private:
    friend class StatementLease;
    using Entry = StatementLease::Entry;
    void giveBack(std::list<Entry>::iterator entry);
    void evict();
    void erase(std::list<Entry>::iterator entry);

    sqlite::Database& db_;
    std::size_t capacity_;
    // Every statement, lent or not, most recently used first; entries stay in place while lent,
    // so lending and giving back allocate nothing.
    std::list<Entry> entries_;
    std::unordered_multimap<std::string_view, std::list<Entry>::iterator> bySql_;
};

}  // namespace riapri::db::detail
