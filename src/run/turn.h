#pragma once

namespace riapri {

// Thrown where work done ahead of its turn waits for it, when the run ended before the turn came.
// Deliberately not a std::exception, so that no step's error trap takes it: the work unwinds and
// everything it had not made durable is rolled back with its transactions.
struct TurnWithdrawn {};

}  // namespace riapri
