#pragma once

namespace riapri {

class RunContext;

// Creates each active company's opening-year folder as a copy of its closing-year folder. An
// opening-year archive that holds a completed opening, or that cannot be checked, is left alone;
// afterwards only the companies copied by this call keep the "ATTIVA" state. A failure of one
// company is reported and the others go on. Returns false when it reported a failure.
bool createOpeningYearArchives(RunContext& ctx);

}  // namespace riapri
