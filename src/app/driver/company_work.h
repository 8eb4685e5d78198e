#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/company.h"
#include "report/run_record.h"
#include "stock/movement_totals.h"
#include "stock/stock_correction.h"

namespace riapri {

class RunContext;
namespace db {
class HeldTransaction;
}
namespace stock {
class TotalsAhead;
}

// The work of a run on one company to open: its closing-year stock recomputed, its opening-year
// archive purged, its opening movements written. Each step goes on only where the one before
// succeeded. `over` is called once the company's work is over, before the message that names it.
// `madeAhead` may hold the closing year's movement totals made beforehand. `awaitTurn` is called
// once, before the company's first durable change other than the purge of its opening-year copy
// (the closing year's recomputation is held until then) and in any case before `over`. It may
// throw TurnWithdrawn (run/turn.h), and the company's work is then rolled back, save for that purge.
report::CompanyOutcome openCompany(RunContext& ctx, const archive::Company& company, const std::function<void()>& over,
                                   std::optional<stock::MovementTotals::Ahead> madeAhead,
                                   const std::function<void()>& awaitTurn);

// The company's name, told to the operator as soon as it is read (into `name`), and its
// closing-year stock recomputed from its movements in one transaction, as a run does. The text of
// a failure, reported to the operator, or nothing. `madeAhead` may hold the closing year's movement
// totals made beforehand. With `held`, the transaction is one `held` begins and keeps from becoming
// durable until it commits. `corrected`, when given, receives what the recomputation changed in
// the stored stock, read inside its transaction (nothing when it failed).
std::optional<std::string> recomputeClosingStock(RunContext& ctx, const archive::Company& company, std::string& name,
                                                 std::optional<stock::MovementTotals::Ahead> madeAhead,
                                                 db::HeldTransaction* held = nullptr,
                                                 std::optional<stock::StockCorrection>* corrected = nullptr);

// The closing year's movement totals of `company` made ahead, if `ahead` made them. Taken before
// the archive is opened: the thread that made them has let go of the file.
std::optional<stock::MovementTotals::Ahead> takenAhead(stock::TotalsAhead& ahead, const archive::Company& company);

// The closing-year archives of the companies to treat, in their order, as host paths: those whose
// movement totals may be made ahead (stock/totals_ahead.h).
std::vector<std::filesystem::path> closingArchiveFiles(const std::vector<archive::Company>& companies);

// The step a failed closing-year recomputation names.
std::string closingRecomputationStep(const FiscalYears& years);

// The message that ends a company's work, whatever its outcome: `operation` + " per L'azienda: " +
// the name (its folder when the name could not be read) + " eseguita" or " NON completata".
void tellCompanyOver(RunContext& ctx, const std::string& operation, const std::string& name, int n, bool done);

// Marks `outcome` failed at `step` with the text the operator was shown.
void markFailed(report::CompanyOutcome& outcome, std::string step, const std::string& error);

// The outcome of a company the run does not work on: passed over when already opened, failed when
// its opening-year archive could not be checked or was not made.
report::CompanyOutcome untreatedCompany(const archive::Company& company, const FiscalYears& years);

}  // namespace riapri
