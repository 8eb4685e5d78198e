#pragma once

#include <string>

namespace riapri::report {

class ArchiveReader;
struct ClosingFigures;

// Why a run would stop on the company whose closing-year archive this is, told as the preview
// tells it (in Italian, naming the step), or empty when the run would go through. The archive is
// read by plain SQL: the tables and columns the stock step, the purge and the opening movements
// use, the rows they need, and what `figures` (closingFigures of the same archive) found that
// stops the stock step. The opening-year archive is made as a copy of this one, so its tables
// are these. The first stop in the order of the run's steps is told.
std::string foreseenStop(ArchiveReader& closing, const ClosingFigures& figures);

}  // namespace riapri::report
