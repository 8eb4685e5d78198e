#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace riapri::sqlite {

// Writes into `to`, a new empty file, a copy of the database `file` as one read transaction of
// the engine sees it, made by the engine's online backup: the commits still in its write-ahead
// log included, nothing of a transaction under way. `readOnly` opens the file so that nothing of
// it, its log or its folder changes (the log's files must then exist). Waits up to `wait` for
// other users' locks, then raises 3218 naming the file; any other failure raises the engine's
// Exception. `direct` lets the copy be written directly (fs::streamContents); returns the bytes
// written so. Any thread may call it: it opens handles of its own.
std::uint64_t backupInto(const std::filesystem::path& file, int to, std::chrono::milliseconds wait, bool readOnly,
                         bool direct);

}  // namespace riapri::sqlite
