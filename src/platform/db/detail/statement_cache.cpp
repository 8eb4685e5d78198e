#include "platform/db/detail/statement_cache.h"

#include <utility>

namespace riapri::db::detail {

StatementLease::StatementLease(StatementCache& cache, std::string sql, sqlite::Statement statement,
                               std::shared_ptr<const ColumnSet> columns)
    : cache_(&cache), sql_(std::move(sql)), statement_(std::move(statement)), columns_(std::move(columns)) {}

StatementLease::StatementLease(StatementLease&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)),
      sql_(std::move(other.sql_)),
      statement_(std::move(other.statement_)),
      columns_(std::move(other.columns_)) {}

StatementLease::~StatementLease() {
    if (cache_) cache_->giveBack(std::move(sql_), std::move(statement_), std::move(columns_));
}

StatementLease StatementCache::lease(std::string_view sql) {
    const auto found = bySql_.find(sql);
    if (found != bySql_.end()) {
        const auto entry = found->second;
        bySql_.erase(found);
        StatementLease lease(*this, std::move(entry->sql), std::move(entry->statement), std::move(entry->columns));
        idle_.erase(entry);
        return lease;
    }
    sqlite::Statement statement(db_, sql);
    auto columns = std::make_shared<const ColumnSet>(statement);
    return StatementLease(*this, std::string(sql), std::move(statement), std::move(columns));
}

void StatementCache::giveBack(std::string sql, sqlite::Statement statement, std::shared_ptr<const ColumnSet> columns) {
    if (!statement.handle()) return;
    statement.reset();
    statement.clearBindings();
    idle_.push_front(Entry{std::move(sql), std::move(statement), std::move(columns)});
    bySql_.emplace(idle_.front().sql, idle_.begin());
    while (idle_.size() > capacity_) {
        const auto last = std::prev(idle_.end());
        auto [from, to] = bySql_.equal_range(last->sql);
        for (auto it = from; it != to; ++it) {
            if (it->second == last) {
                bySql_.erase(it);
                break;
            }
        }
        idle_.erase(last);
    }
}

void StatementCache::clear() {
    bySql_.clear();
    idle_.clear();
}

}  // namespace riapri::db::detail
