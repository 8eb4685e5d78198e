#include "platform/db/detail/static_cursor.h"

#include "platform/db/detail/errors.h"
#include "platform/db/detail/find_criteria.h"

namespace riapri::db::detail {

StaticCursor::StaticCursor(std::shared_ptr<Session> session, std::shared_ptr<const ColumnSet> columns,
                           std::vector<Row> rows, bool forwardOnly)
    : Cursor(std::move(session)), columns_(std::move(columns)), rows_(std::move(rows)), forwardOnly_(forwardOnly) {}

void StaticCursor::moveFirst() {
    if (rows_.empty()) raiseNoCurrentRecord();
    position_ = 0;
}

void StaticCursor::moveNext() {
    if (isEOF() || isBOF()) raiseNoCurrentRecord();
    ++position_;
}

long StaticCursor::recordCount() { return forwardOnly_ ? -1 : static_cast<long>(rows_.size()); }

int StaticCursor::column(std::string_view name) const {
    const int at = columns_->find(name);
    if (at < 0) raiseItemNotFound();
    return at;
}

Value StaticCursor::field(std::string_view name) const {
    const int at = column(name);
    if (isEOF() || isBOF()) raiseNoCurrentRecord();
    return toValue(rows_[position_][static_cast<std::size_t>(at)], (*columns_)[static_cast<std::size_t>(at)].kind);
}

void StaticCursor::setField(std::string_view name, const Value&) {
    column(name);
    raiseNotUpdatable();
}

void StaticCursor::addNew() { raiseNotUpdatable(); }
void StaticCursor::update() { raiseNotUpdatable(); }

void StaticCursor::find(std::string_view criteria) {
    const FindCriteria wanted = parseFindCriteria(criteria);
    const int at = column(wanted.column);
    const ColumnKind kind = (*columns_)[static_cast<std::size_t>(at)].kind;
    auto [entry, built] = indexes_.try_emplace(at);
    if (built) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (auto key = findKey(rows_[row][static_cast<std::size_t>(at)], kind)) {
                entry->second.add(*key, static_cast<long long>(row));
            }
        }
    }
    const auto key = findKey(wanted.value, kind);
    const auto found = key ? entry->second.find(*key) : std::nullopt;
    position_ = found ? static_cast<std::size_t>(*found) : rows_.size();
}

void StaticCursor::release() noexcept {
    rows_.clear();
    indexes_.clear();
}

}  // namespace riapri::db::detail
