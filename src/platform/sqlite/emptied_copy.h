#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace riapri::sqlite {

// Writes into `to`, a new empty file, a copy of the database file open as `from` and reached by
// `file`, in which the tables named in `tables` (and their indexes) hold no rows: what copying the
// file whole and then deleting every row of those tables leaves, without copying their pages. The
// copy keeps every other page byte for byte and the file's size; each of those tables' trees
// keeps its root page, written as an empty leaf of its kind, and their other pages are chained in
// front of the file's free list, left unwritten (holes where the file system has them). A table
// named but missing is passed over.
//
// This is file-format code (file_format.h) working beside the engine, not through it. It rests on
// these assumptions, each checked, and returns false, having written nothing, where one does not
// hold or anything fails to read; the caller then copies the file whole:
// - the file holds what the engine reads and nothing is under way: no journal or log beside it,
//   rollback-journal mode, a header that states the page count plainly (format::plainLayout), a
//   size of exactly that many pages, and the file `from` is the one the engine opens at `file`;
// - no page but the trees' own changes: no auto-vacuum (pointer-map pages), no reserved bytes;
// - every page has one owner (page_owners.h), so freeing a tree's pages takes nothing from
//   another tree, even in a file damaged or written by another program;
// - deleting those rows changes nothing else: no trigger on those tables, no virtual table among
//   them, and no table outside them whose foreign key refers to them. The program deletes rows
//   with foreign keys unenforced (the engine's default), which would leave such rows in place as
//   this copy does; were they enforced, a deletion could cascade into, or be refused by, those
//   other tables. Refusing there keeps the copy equal to the deletion whatever the rule.
//
// The pages to leave out are read, and the file copied, inside one read transaction, so no other
// user can commit a change in between. A failure to write raises the runtime's error.
bool copyWithTablesEmptied(const std::filesystem::path& file, int from, int to,
                           std::span<const std::string_view> tables);

}  // namespace riapri::sqlite
