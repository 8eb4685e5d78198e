#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/value.h"

namespace riapri::db {

// What queries of the layer's dialect read from a database file, all in one read transaction,
// with the file's header as it was then (db::fileHeader). Values are those a recordset gives.
struct FileReading {
    using Rows = std::vector<std::vector<Value>>;  // by row, then by result column
    std::array<unsigned char, 100> header{};
    std::vector<Rows> results;  // one for each query, in order
};

// Reads `queries` from `file` opened read-only by a handle of its own, shared with no connection,
// so that a thread of its own may read ahead while the program works on other files. Nothing when
// the file cannot be read so now (a journal or log beside it: a change under way; a query the
// engine refuses; any failure): the caller then reads through its connection as usual.
// Thread rule: any thread may call it; it reaches no engine of the registry.
std::optional<FileReading> readAhead(const std::filesystem::path& file, const std::vector<std::string>& queries);

}  // namespace riapri::db
