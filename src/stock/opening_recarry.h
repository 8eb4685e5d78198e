#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/db/read_ahead.h"
#include "stock/carried_stock.h"

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

// What carrying a company's stock again did to its opening-year archive.
struct RecarryResult {
    stock::CarryComparison comparison;  // the carried quantities that changed, and the totals
    bool written = false;               // false: nothing changed, and nothing was written
    int articlesAdded = 0;              // articles of the closing year added to the opening year's list
};

// Carries company n's closing stock, as stored (recomputed by the caller), again into its
// opening-year archive, which holds a completed opening. When some carried quantity changed, one
// transaction replaces the opening movements (RIAPERTURA, 1 January, depots 01 and 02) by those
// the closing stock gives, by the opening's rule and with its column values; the new movements
// take the numbers of those they replace, in order, and any more take numbers from the counter or
// above the highest in use, whichever is higher; the counter is raised above every number in use,
// never lowered; an article that carries stock and is missing from the opening year's list (made
// in the closing year after the opening) is added to it with the closing year's columns; the
// opening year's stock is recomputed from all its movements, and the re-carry's
// mark added. Every other row stays as it is. Failures reach the caller, with nothing written.
// What the opening movements of `openingYear` carry now: those the opening writes, of type
// RIAPERTURA dated 1 January of that year, in depots 01 and 02; read as the re-carry reads them.
std::vector<stock::CarriedQuantity> carriedByOpeningMovements(db::Connection& openingArchive, int openingYear);

// `readAhead` is what readOpeningYear made of the opening-year archive beforehand: it is used only
// when the file is still as it was read then.
RecarryResult recarryOpeningYear(RunContext& ctx, int company, std::optional<db::FileReading> readAhead = {});

// What the re-carry reads of an opening-year archive (its host file) before it writes, read by a
// handle of its own: for reading ahead on a thread while the safety copy is made.
std::optional<db::FileReading> readOpeningYear(const std::filesystem::path& file, int openingYear);

}  // namespace riapri
