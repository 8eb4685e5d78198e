#pragma once

#include <string>
#include <utility>

namespace riapri {

// What a run tells its operator beyond progress texts and messages: the window shows each on its
// own controls, the console has no use for them.
struct RunEvent {
    enum class Kind {
        RunStarted,               // the run holds its options: they may no longer change
        RunOver,                  // the run has ended, whatever its outcome: the window may be closed
        CompaniesFound,           // `number` companies have a closing-year archive
        CompanyStarted,           // the work on company `number` begins
        CompanyNamed,             // the company at work is called `text`
        SafetyCopyStarted,        // the safety copy of the data folder begins
        StockRecomputed,          // an archive's stock was recomputed from its movements
        OpeningArchivePurged,     // the opening-year archive was emptied of the closing year
        OpeningMovementsWritten,  // the opening movements were written and the opening completed
    };

    RunEvent(Kind what, int count = 0, std::string words = {}) : kind(what), number(count), text(std::move(words)) {}

    Kind kind;
    int number;
    std::string text;
};

}  // namespace riapri
