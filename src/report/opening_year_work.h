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
// from it) by plain SQL on read-only connections. What the program wrote is not the year's work:
// the movements its record names as it wrote them (or, in a year opened before the record, those
// bearing every fixed column of an opening movement), the movement counter as it left it (every
// other yearly counter at 0), its mark and record. Raises
// sqlite::Exception when an archive cannot be read.
OpeningYearWork openingYearWork(const std::filesystem::path& openingArchive,
                                const std::filesystem::path& closingArchive, int openingYear);

}  // namespace riapri::report
