#pragma once

#include <string>
#include <string_view>

namespace riapri::sqlite {
class Exception;
}

// The layer's errors, with the numbers and descriptions the suite's operators know from ADO and
// Jet. Every raise goes through here so that one number always carries one text.
namespace riapri::db::detail {

[[noreturn]] void raiseObjectClosed();      // 3704
[[noreturn]] void raiseObjectOpen();        // 3705
[[noreturn]] void raiseConnectionClosed();  // 3709
[[noreturn]] void raiseNoCurrentRecord();   // 3021
[[noreturn]] void raiseItemNotFound();      // 3265
[[noreturn]] void raiseNotUpdatable();      // 3251
[[noreturn]] void raiseNotCapable();        // 3251, an operation recordsets do not offer
[[noreturn]] void raiseTypeMismatch();      // 13
[[noreturn]] void raiseInvalidUseOfNull();  // 94
[[noreturn]] void raiseOverflow();          // 6
[[noreturn]] void raiseNoTransaction();     // 3034
[[noreturn]] void raiseInvalidArgument();   // 3001
[[noreturn]] void raiseLocked();            // 3218
[[noreturn]] void raiseSyntaxError(std::string_view detail);
[[noreturn]] void raiseCharactersAfterEnd();
[[noreturn]] void raiseInvalidStatement();
[[noreturn]] void raiseTableNotFound(std::string_view table);
[[noreturn]] void raiseCouldNotFindFile(std::string_view path);
[[noreturn]] void raiseUnrecognizedFormat(std::string_view path);
[[noreturn]] void raiseEngineFailure(std::string_view description);

// Where an engine failure happened: while preparing SQL text, a syntax fault is the caller's;
// while running, it is the engine's.
enum class Phase { Prepare, Run };

// Turns an SQLite failure into the layer's error. `databasePath` names the database in the
// description of a format error.
[[noreturn]] void raiseFromSqlite(const sqlite::Exception& failure, Phase phase, std::string_view databasePath);

}  // namespace riapri::db::detail

namespace riapri::db::detail {
[[noreturn]] void raiseTransactionActive();
[[noreturn]] void raiseTransactionAborted();
}  // namespace riapri::db::detail
