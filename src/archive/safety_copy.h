#pragma once

#include <string>

namespace riapri {

class RunContext;

// Copies the data folder into PercorsoBase + "Copia_dati_" + today as ddmmyyyy, or, when a copy
// of that name exists already, into the first free "Copia_dati_ddmmyyyy_2", "_3"...: no copy is
// ever overwritten. Leftovers of an interrupted copy are removed from the data folder first, and
// the copy does not start without room for it (61, with the bytes needed and free). Returns false
// when it reported a failure.
bool COPIO_CARTELLA_SALVATAGGIO(RunContext& ctx, std::string CartellaDaCopiare);

}  // namespace riapri
