#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/company.h"
#include "report/run_record.h"

namespace riapri {

class RunContext;
namespace stock {
class TotalsAhead;
}

// The work of a run on one company to open: its closing-year stock recomputed, its opening-year
// archive purged, its opening movements written. Each step goes on only where the one before
// succeeded. `over` is called once the company's work is over, before the message that names it.
// `ahead`, when given, may hold the closing year's movement totals made beforehand.
report::CompanyOutcome openCompany(RunContext& ctx, const archive::Company& company, const std::function<void()>& over,
                                   stock::TotalsAhead* ahead = nullptr);

// The company's name, told to the operator as soon as it is read (into `name`), and its
// closing-year stock recomputed from its movements in one transaction, as a run does. The text of
// a failure, reported to the operator, or nothing. `ahead`, when given, may hold the closing
// year's movement totals made beforehand.
std::optional<std::string> recomputeClosingStock(RunContext& ctx, const archive::Company& company, std::string& name,
                                                 stock::TotalsAhead* ahead = nullptr);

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
