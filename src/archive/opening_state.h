#pragma once

#include <string>
#include <string_view>

#include "run/fiscal_years.h"

namespace riapri::archive {

enum class OpeningState {
    NotOpened,     // no opening-year archive, or one that holds no completed opening
    Opened,        // a completed opening: the archive must never be overwritten
    OpenedByHand,  // opening movements the office entered itself: never overwritten, not the program's
    CannotCheck,   // unreadable, locked, corrupt, or reached through a link it may not follow
};

struct OpeningDecision {
    OpeningState state = OpeningState::NotOpened;
    std::string archivePath;  // the opening-year archive, as a Windows path
    long number = 0;          // CannotCheck: the error number and its description
    std::string reason;
};

// Whether company n's opening-year archive holds a completed opening: the row of the opening
// year in RIAPRI_APERTURA, or (archives opened before that table existed) a movement with every
// fixed column of an opening movement the program writes (run/opening_columns.h): a year the
// office opened by hand is not taken for the program's. It fails closed: whatever keeps it from reading the
// archive for certain answers CannotCheck, never NotOpened. The opening-year folder must lie
// inside the installation and be none of the company folders' year folders reached through a
// link. It only reads: no file, no log line, no change to any archive.
OpeningDecision openingState(std::string_view rootPath, std::string_view workgroupPath, int n,
                             const FiscalYears& years);

}  // namespace riapri::archive
