#pragma once

namespace riapri {
class RunContext;
}

namespace riapri::archive {

// True when company n's opening-year archive exists and already holds its opening stock
// movements (type "RIAPERTURA" dated 1 January of the opening year): copying the closing-year
// folder over it would throw away a finished opening. An archive without them, or without a
// stock movement table, is what an interrupted run leaves and answers false. Any other failure
// to read the archive raises, so that nothing unchecked is overwritten.
bool openingArchiveAlreadyOpened(const RunContext& ctx, int n);

}  // namespace riapri::archive
