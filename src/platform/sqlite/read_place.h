#pragma once

#include <filesystem>

namespace riapri::sqlite {

// Where a database can be read without a byte of it, of its folder or of its journal changing:
// the file itself when it is in rollback-journal mode with no journal and no write-ahead log
// beside it (`inPlace` true, to be opened read-only); otherwise a private copy of the file and of
// the journal and log beside it, in a temporary folder of the program removed when it ends
// (`inPlace` false, to be opened read-write: SQLite then recovers the copy as it would recover the
// file, so it reads what the run would read after the recovery). Raises Exception when the copy
// cannot be made.
std::filesystem::path readPlace(const std::filesystem::path& file, bool& inPlace);

}  // namespace riapri::sqlite
