#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/read_ahead.h"
#include "stock/carried_stock.h"

namespace riapri {

class RunContext;
namespace db {
class Connection;
}

// A movement the program wrote into the opening year that the office has since changed (its
// article, depot or quantity) or removed: left as the office made it, and no longer carried.
struct HandChangedMovement {
    std::string article;  // as the program wrote it
    int depot = 1;
    double carried = 0;
    bool removed = false;  // no row of its number is left; else the row as it is now:
    std::string nowArticle;
    std::string nowDepot;
    double nowQuantity = 0;
};

// What carrying a company's stock again does, decided by reading only.
struct RecarryPlan {
    stock::CarryComparison comparison;            // the carried quantities that change, and the totals
    std::vector<stock::CarriedQuantity> carried;  // what the program's opening movements carry now
    std::vector<HandChangedMovement> handChanged;
    // Closing stock of articles the opening year held and the office removed or recoded since (or,
    // in a year opened before the program kept its record, that the year does not hold): listed
    // for the operator, never brought back.
    std::vector<stock::CarriedQuantity> notBroughtBack;
    // The office's own rows of type RIAPERTURA dated 1 January: kept as they are, shown apart.
    std::vector<stock::CarriedQuantity> officeRows;
    int articlesToAdd = 0;  // articles the closing year gained after the opening
};

// What carrying a company's stock again did to its opening-year archive.
struct RecarryResult {
    stock::CarryComparison comparison;  // the carried quantities that changed, and the totals
    RecarryPlan plan;
    bool written = false;   // false: nothing changed, and nothing was written
    int articlesAdded = 0;  // articles of the closing year added to the opening year's list
};

// Carries company n's closing stock, as stored (recomputed by the caller), again into its
// opening-year archive, which holds a completed opening. Only the program's own opening movements
// are touched: those its record names, as it wrote them (stock/opening_record.h), or in a year
// opened before the record was kept, those that bear every fixed column of an opening movement.
// When some carried quantity changed, one transaction replaces them by those the closing stock
// gives, by the opening's rule and with its column values; the new movements take the numbers of
// those they replace, in order, and any more take numbers from the counter or above the highest
// in use, whichever is higher; the counter is raised above every number in use, never lowered; an
// article the closing year gained after the opening is added to the opening year's list; the
// opening year's stock is recomputed from all its movements, the re-carry's mark added and the
// record brought up to date. A movement of the program's the office changed or removed, and an
// article the office removed or recoded, are left as the office made them and listed. Every
// other row stays as it is. Failures reach the caller, with nothing written.
// What a re-carry of the opening year would do with `closingCarried`, read through
// `openingArchive` without a change.
RecarryPlan foreseeRecarry(db::Connection& openingArchive, int openingYear,
                           const std::vector<stock::CarriedQuantity>& closingCarried);

// `readAhead` is what readOpeningYear made of the opening-year archive beforehand: it is used only
// when the file is still as it was read then.
RecarryResult recarryOpeningYear(RunContext& ctx, int company, std::optional<db::FileReading> readAhead = {});

// What the re-carry reads of an opening-year archive (its host file) before it writes, read by a
// handle of its own: for reading ahead on a thread while the safety copy is made.
std::optional<db::FileReading> readOpeningYear(const std::filesystem::path& file, int openingYear);

}  // namespace riapri
