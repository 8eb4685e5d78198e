#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace riapri {

class RunContext;

// Copies the data folder into rootPath + "Copia_dati_" + today as ddmmyyyy, or, when a copy
// of that name exists already, into the first free "Copia_dati_ddmmyyyy_2", "_3"...: no copy is
// ever overwritten. The copy takes its name only once complete and on disk; a failed one leaves
// nothing behind. Leftovers of an interrupted copy are removed from the data folder and beside it
// first, and the copy does not start without room for it (61, with the bytes needed and free).
// Returns the copy's folder (rootPath + its name), or nothing when it reported a failure.
std::optional<std::string> makeSafetyCopy(RunContext& ctx, const std::string& folderToCopy);

// The name the day's next safety copy takes: the first free one of "Copia_dati_ddmmyyyy",
// "Copia_dati_ddmmyyyy_2", "_3"... beside the data folder.
std::string freeSafetyCopyName(std::string_view rootPath, const DateTime& today);

}  // namespace riapri
