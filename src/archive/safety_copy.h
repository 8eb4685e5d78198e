#pragma once

#include <string>

namespace riapri {

class RunContext;

// Copies the data folder into PercorsoBase + "Copia_dati_" + today as ddmmyyyy. Returns false
// when it reported a failure.
bool COPIO_CARTELLA_SALVATAGGIO(RunContext& ctx, std::string CartellaDaCopiare);

}  // namespace riapri
