/*
 * Lends prepared statements by SQL text. Entries sit in a list ordered most recent first, with a
 * multimap from text to entry, so a text already lent gets another prepared copy. A lease gives
 * its entry back when it ends: the statement is reset and unbound, moved to the front, and idle
 * entries past the capacity are dropped.
 */
#include "platform/db/detail/statement_cache.h"

#include <utility>

namespace riapri::db::detail {

StatementLease::StatementLease(StatementCache& cache, std::list<Entry>::iterator entry)
    : cache_(&cache), entry_(entry) {}

StatementLease::StatementLease(StatementLease&& other) noexcept
    : cache_(std::exchange(other.cache_, nullptr)), entry_(other.entry_) {}

StatementLease::~StatementLease() {
    if (cache_) cache_->giveBack(entry_);
}

StatementLease StatementCache::lease(std::string_view sql) {
    auto [from, to] = bySql_.equal_range(sql);
    for (auto it = from; it != to; ++it) {
        const auto entry = it->second;
        // A text already in use, as in nested reads, gets a fresh statement instead of sharing
        // one.
        if (entry->lent) continue;
        entry->lent = true;
        return StatementLease(*this, entry);
    }
    sqlite::Statement statement(db_, sql);
    // The column set is built once per prepared statement and shared with every lease of it.
    auto columns = std::make_shared<const ColumnSet>(statement);
    entries_.push_front(Entry{std::string(sql), std::move(statement), std::move(columns), true});
    bySql_.emplace(entries_.front().sql, entries_.begin());
    return StatementLease(*this, entries_.begin());
}

void StatementCache::giveBack(std::list<Entry>::iterator entry) {
    entry->statement.reset();
    entry->statement.clearBindings();
    entry->lent = false;
    // splice moves the node without invalidating the iterators held by the map.
    entries_.splice(entries_.begin(), entries_, entry);
    if (entries_.size() > capacity_) evict();
}

// Drops the least recently used statements that nobody holds, down to the capacity.
void StatementCache::evict() {
    // Walks from the least recent entry toward the front. Lent entries stay even past the
    // capacity, and previous is taken before erase invalidates it.
    for (auto it = std::prev(entries_.end()); entries_.size() > capacity_;) {
        const bool first = it == entries_.begin();
        auto previous = first ? it : std::prev(it);
        if (!it->lent) erase(it);
        if (first) break;
        it = previous;
    }
}

void StatementCache::erase(std::list<Entry>::iterator entry) {
    auto [from, to] = bySql_.equal_range(entry->sql);
    for (auto at = from; at != to; ++at) {
        if (at->second == entry) {
            bySql_.erase(at);
            break;
        }
    }
    entries_.erase(entry);
}

void StatementCache::dropIdle() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        // next is taken first because erase invalidates it.
        if (!it->lent) erase(it);
        it = next;
    }
}

void StatementCache::clear() {
    bySql_.clear();
    entries_.clear();
}

}  // namespace riapri::db::detail
