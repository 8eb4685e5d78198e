#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace riapri::db {

// Writes into `to`, a new empty file, a copy of the database file open as `from` and reached by
// `file`, in which the tables named in `tables` (and their indexes) hold no rows: what copying the
// file and then deleting every row of those tables would leave, without copying their pages. The
// copy keeps every other page byte for byte and the file's size; the pages those tables held are
// free pages, left unwritten (holes where the file system has them). A table named but missing is
// passed over.
//
// The pages to leave out are read, and the file copied, inside one read transaction, so no other
// user can commit a change in between. Returns false, having written nothing, where the file is
// not one it can copy so with certainty: a journal or log beside it, write-ahead-log or
// auto-vacuum mode, a size other than its header says, reserved bytes at the end of its pages, a
// trigger or a virtual table among the tables named, a page that two trees claim, or any failure
// to read it; the caller then copies it whole. A failure to write raises the runtime's error.
bool copyWithTablesEmptied(const std::filesystem::path& file, int from, int to,
                           std::span<const std::string_view> tables);

}  // namespace riapri::db
