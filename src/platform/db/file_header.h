#pragma once

#include <array>

namespace riapri::db {

class Connection;

// The first 100 bytes of the connection's database file as they are on disk
// (sqlite::Database::fileHeader). Inside a transaction that has read, no other user can change
// the file, so equal headers mean the file holds what another reading of equal header saw.
std::array<unsigned char, 100> fileHeader(Connection& connection);

}  // namespace riapri::db
