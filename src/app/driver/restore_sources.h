#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/installation_place.h"
#include "app/driver/restore_start.h"
#include "report/run_record.h"
#include "run/fiscal_years.h"
#include "run/run_options.h"

namespace riapri {

class Operator;

// A safety copy beside the data folder (Copia_dati_ddmmyyyy, "_2", "_3"... the same day).
struct SafetyCopySource {
    std::string name;              // the folder's name, as a restore takes it
    std::filesystem::path folder;  // host path
    std::time_t made = 0;          // when the copy was made
    std::uintmax_t bytes = 0;      // what its files hold, links not followed
    // The operation that made it, as its reconciliation report says (report/copy_makers.h);
    // nothing when no report says it.
    std::optional<report::Operation> madeBy;
    int company = 0;                   // a safety copy is always of the whole data folder
    std::vector<int> openedCompanies;  // companies whose opening-year archive it holds
    std::string notWhole;              // why a restore refuses it; empty when it is whole
};

// A year folder set aside inside a company's folder, never deleted by the program: an undone
// opening (layout::UndoneYearWord), a closing year a company restore replaced (ReplacedYearWord),
// an opening that failed (FailedYearWord).
struct SetAsideSource {
    int company = 0;
    std::string name;              // the folder's name inside the company's folder
    std::filesystem::path folder;  // host path
    std::string word;              // which of the three
    std::string setAsideAt;        // "dd/mm/yyyy hh:mm:ss", from its name; empty when the name has none
};

struct RestoreSources {
    RestoreResult result = RestoreResult::Done;
    InstallationPlace place;
    std::vector<SafetyCopySource> copies;  // oldest first
    std::vector<SetAsideSource> setAside;  // by company, then by name
};

// What can be brought back, found as every restore starts (startRestore: leftovers of an
// interrupted restore finished or cleared first, each told to the operator as an event), then
// read without changing anything. Failures are told in a box and end in `result`.
RestoreSources listRestoreSources(const RunOptions& options, const FiscalYears& years, Operator& ui);

// Whether `name` is a safety copy's: the prefix, eight digits of the date, and "_n" for a later
// copy of the day. `prefix` is the installation's (InstallationPlace::copyPrefix).
bool safetyCopyName(const std::string& name, const std::string& prefix);

}  // namespace riapri
