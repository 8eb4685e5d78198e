#pragma once

#include <string_view>

namespace riapri {
namespace db {
class Connection;
}

// True when the database behind the open connection holds an ordinary table of that name (case
// and blanks at either end do not matter). Never fails: any failure answers false.
bool gEsistenza_Tabella(db::Connection& Connessione, std::string_view NomeTabella);

}  // namespace riapri
