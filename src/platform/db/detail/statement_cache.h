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
    StatementLease(StatementCache& cache, std::string sql, sqlite::Statement statement,
                   std::shared_ptr<const ColumnSet> columns);
    ~StatementLease();
    StatementLease(StatementLease&&) noexcept;
    StatementLease& operator=(StatementLease&&) = delete;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;

    sqlite::Statement& operator*() { return statement_; }
    sqlite::Statement* operator->() { return &statement_; }
    // The result columns, computed when the statement was first prepared.
    const std::shared_ptr<const ColumnSet>& columns() const { return columns_; }

private:
    StatementCache* cache_;
    std::string sql_;
    sqlite::Statement statement_;
    std::shared_ptr<const ColumnSet> columns_;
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
    std::size_t idleCount() const { return idle_.size(); }

private:
    friend class StatementLease;
    struct Entry {
        std::string sql;
        sqlite::Statement statement;
        std::shared_ptr<const ColumnSet> columns;
    };
    void giveBack(std::string sql, sqlite::Statement statement, std::shared_ptr<const ColumnSet> columns);

    sqlite::Database& db_;
    std::size_t capacity_;
    std::list<Entry> idle_;  // most recently used first
    std::unordered_multimap<std::string_view, std::list<Entry>::iterator> bySql_;
};

}  // namespace riapri::db::detail
