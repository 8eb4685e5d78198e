#pragma once

#include <string>
#include <string_view>

namespace riapri::db {

// The settings of a Jet connection string: `key=value;` pairs, keys matched without regard to
// case, in any order; a value may be put between double or single quotes (the quote doubled
// inside). When a key comes twice the last one counts.
struct ConnectionSettings {
    std::string provider;
    std::string dataSource;  // the database, a Windows path
    std::string userId;
    std::string password;
    std::string systemDatabase;  // the workgroup file, a Windows path; empty when not given
    // "Mode=Read": the connection only reads, and the file is opened so that nothing of it changes
    // (sqlite::Database::Mode::ReadOnly). Every other mode changes nothing here.
    bool readOnly = false;
};

// Raises 3706 when the provider is not Microsoft.Jet.OLEDB.4.0 and -2147467259 ("Could not find
// installable ISAM.") for a key the provider does not know. Error texts never carry a value of
// the string.
ConnectionSettings parseConnectionString(std::string_view text);

// Whether a connection string can carry the value: every text can, quoted where needed, except
// one holding a control character (a line break, a tab, ...).
bool connectionCanCarry(std::string_view value);

// The value as it is written after `key=` so that parseConnectionString reads it back unchanged:
// as it is when it holds no ';', starts with no quote and has no blank at either end, else between
// double quotes with the double quotes inside doubled. Raises InvalidArgument (3001) for a value
// that connectionCanCarry refuses; the text never holds the value.
std::string connectionValue(std::string_view value);

}  // namespace riapri::db
