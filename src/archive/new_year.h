#pragma once

namespace riapri {

class RunContext;

// Creates each active company's opening-year folder as a copy of its closing-year folder,
// leaving alone an opening-year archive that already holds its opening stock movements.
// Returns false when it reported a failure.
bool CREO_NUOVO_ANNO(RunContext& ctx);

}  // namespace riapri
