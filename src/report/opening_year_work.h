#pragma once

#include <filesystem>

namespace riapri::report {

// What an opened year holds beyond what its opening wrote: the work done in it since, which an
// undo of the opening takes out of the live archives.
struct OpeningYearWork {
    long long movements = 0;  // stock movements other than the opening ones, commission and transport movements
    long long documents = 0;  // rows of the document tables the opening empties
    long long dueDates = 0;   // due dates the closing-year archive does not hold as they are
    long long counters = 0;   // yearly counters other than the opening left them

    bool any() const { return movements + documents + dueDates + counters > 0; }
};

// Reads the opening-year archive (and the closing-year one, for the due dates the opening kept
// from it) by plain SQL on read-only connections. The opening's own movements are the loads of
// type RIAPERTURA dated 1 January of `openingYear` in depots 01 and 02; it leaves every yearly
// counter at 0 but the movement counter, which numbers those movements. Raises
// sqlite::Exception when an archive cannot be read.
OpeningYearWork openingYearWork(const std::filesystem::path& openingArchive,
                                const std::filesystem::path& closingArchive, int openingYear);

}  // namespace riapri::report
