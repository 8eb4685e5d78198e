#pragma once

#include <filesystem>
#include <functional>

namespace riapri::sqlite {
class Database;
}

namespace riapri::installation {

// Writes a new SQLite database file: fixed page size, rollback journal, everything `fill` does in
// one transaction, so the same statements give the same bytes. An existing file is replaced.
// Failures come out as riapri::Error naming the file.
void buildDatabase(const std::filesystem::path& file, const std::function<void(sqlite::Database&)>& fill);

}  // namespace riapri::installation
