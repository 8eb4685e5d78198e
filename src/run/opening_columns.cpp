/*
 * Builds SQL text that picks out the opening movements the program writes, and the two spellings
 * of the opening year's first day that such conditions use.
 */
#include "run/opening_columns.h"

namespace riapri {

std::string openingColumnsCondition(std::string_view date) {
    const std::string day(date);
    return "(TipoMov='RIAPERTURA' and DataMov=" + day +
           " and (DEP='01' or DEP='02') and Carico_Scarico='C' and DescrMov='RIPORTO DA ESERCIZIO PRECEDENTE' and "
           "CodCliFor='TERVAL' and TipoCliFor='F' and TipoDoc='RIAPERTURA' and DataDoc=" +
           day + " and NumDoc='0')";
}

std::string jetFirstDay(int openingYear) { return "#1/1/" + std::to_string(openingYear) + "#"; }

// Quoted text with a midnight time, matching how dates are stored in the files.
std::string storedFirstDay(int openingYear) { return "'" + std::to_string(openingYear) + "-01-01 00:00:00'"; }

}  // namespace riapri
