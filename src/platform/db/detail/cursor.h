#pragma once

#include <memory>
#include <string_view>

#include "platform/db/ado_enums.h"
#include "platform/db/value.h"

namespace riapri::db::detail {

class Engine;
class Session;

// The working part of a recordset. The kinds differ in how they reach their rows; what is common
// is the life cycle: open until closed, or until the connection closes.
class Cursor {
public:
    explicit Cursor(std::shared_ptr<Session> session);
    virtual ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    bool isOpen() const { return open_; }
    // Raises 3704 when already closed. Pending edits are dropped.
    void close();
    // The connection closed: the cursor closes with it.
    void closedByConnection() noexcept;

    virtual void moveFirst() = 0;
    virtual void moveNext() = 0;
    virtual bool isEOF() const = 0;
    virtual long recordCount() = 0;
    // The place of a column (3265 for an unknown name), and a column's value by its place (3265
    // for a place no column has).
    virtual int column(std::string_view name) const = 0;
    virtual Value fieldAt(int column) const = 0;
    virtual void setFieldAt(int column, const Value& value) = 0;
    Value field(std::string_view name) const { return fieldAt(column(name)); }
    void setField(std::string_view name, const Value& value) { setFieldAt(column(name), value); }
    virtual void addNew() = 0;
    virtual void update() = 0;

protected:
    Session& session() const { return *session_; }
    Engine& engine() const;
    // Lets go of what the cursor holds; called once when it closes.
    virtual void release() noexcept {}

private:
    std::shared_ptr<Session> session_;
    bool open_ = true;
};

}  // namespace riapri::db::detail
