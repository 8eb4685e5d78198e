#pragma once

#include <string_view>

namespace riapri {
namespace db {
class Connection;
}

// True when the database behind the open connection holds an ordinary table of that name (case
// and blanks at either end do not matter). Never fails: any failure answers false.
bool tableExistsIn(db::Connection& probedConnection, std::string_view tableName);

}  // namespace riapri
