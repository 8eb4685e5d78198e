#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace riapri {

class RunContext;

// Copies the data folder into PercorsoBase + "Copia_dati_" + today as ddmmyyyy, or, when a copy
// of that name exists already, into the first free "Copia_dati_ddmmyyyy_2", "_3"...: no copy is
// ever overwritten. Leftovers of an interrupted copy are removed from the data folder first, and
// the copy does not start without room for it (61, with the bytes needed and free). Returns false
// when it reported a failure.
// `madeFolder`, when given, receives the copy's folder (PercorsoBase + its name) once it is chosen.
bool COPIO_CARTELLA_SALVATAGGIO(RunContext& ctx, std::string CartellaDaCopiare, std::string* madeFolder = nullptr);

// The name the day's next safety copy takes: the first free one of "Copia_dati_ddmmyyyy",
// "Copia_dati_ddmmyyyy_2", "_3"... beside the data folder.
std::string freeSafetyCopyName(std::string_view PercorsoBase, const DateTime& today);

}  // namespace riapri
