#pragma once

#include <string>
#include <string_view>

namespace riapri::db {

class Connection;

// A statement bound to an open connection: its SQL text (Jet dialect, one statement) is set and
// executed; the count of affected rows is not used.
// Thread rule: a Command belongs to its connection's thread.
class Command {
public:
    void setActiveConnection(Connection& connection) { connection_ = &connection; }
    void setCommandText(std::string text) { text_ = std::move(text); }
    // Raises 3709 when no open connection is bound.
    void Execute();

private:
    Connection* connection_ = nullptr;
    std::string text_;
};

}  // namespace riapri::db
