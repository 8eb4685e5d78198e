#pragma once

namespace riapri {
class Clock;
namespace db {
class Connection;
}
}  // namespace riapri

namespace riapri::stock {

// The durable mark of a completed opening: the row of the opening year in the table
// RIAPRI_APERTURA of the opening-year archive (made when missing), written through `archive`
// inside the transaction that makes the company's opening durable, so the mark exists exactly
// when the opening does. The suite does not know the table and ignores it.
void writeOpeningMark(db::Connection& archive, const Clock& clock, int openingYear);

// The mark of a re-carry: one more row of the opening year, its program "riapri --recarry",
// beside the opening's own row, written inside the re-carry's transaction.
void writeRecarryMark(db::Connection& archive, const Clock& clock, int openingYear);

}  // namespace riapri::stock
