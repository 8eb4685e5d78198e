#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "archive/company.h"

namespace riapri {

class RunContext;

// Creates each company's opening-year folder, of those to open, as a copy of its closing-year
// folder. An opening-year archive found opened, or that cannot be checked, right before the copy
// is left alone. Only the companies copied here stay to open; the others of those to open come
// back not copied, so that no failure can leave a live archive marked for the purge. A failure of
// one company is reported and the others go on. `copiedOne`, when given, is called with each
// company as soon as its copy is complete, so that its work may begin while the others are copied.
// The tables named in `leftEmpty`, which the opening's purge empties anyway, are left out of the
// archive's copy where it can be done with certainty (sqlite::copyWithTablesEmptied): their pages are
// then neither copied nor freed one by one.
archive::Companies createOpeningYearArchives(RunContext& ctx, std::vector<archive::Company> companies,
                                             const std::function<void(const archive::Company&)>& copiedOne = {},
                                             std::span<const std::string_view> leftEmpty = {});

}  // namespace riapri
