#include "run/fiscal_years.h"

#include "platform/error.h"
#include "platform/error_codes.h"
#include "riapri/years.h"
#include "run/settings.h"
#include "run/translation.h"

namespace riapri {

FiscalYears fiscalYears(const Settings& settings, const Clock& clock) {
    const std::string given = settings.value(ClosingYearSetting, "");
    if (given.empty()) {
        if (!DefaultClosingYearFollowsToday) return FiscalYears{BuiltClosingYear};
        return FiscalYears{defaultClosingYear(BuiltClosingYear, clock.now().year)};
    }
    const auto year = parseClosingYear(given);
    // The catalogue holds this text too (po/it.po): the header that defines it is generated.
    if (!year) throw Error(errc::InvalidArgument, translated(MalformedClosingYear.data()));
    return FiscalYears{*year};
}

}  // namespace riapri
