#pragma once

#include <string_view>

namespace riapri {

// Test hook: the interruption tests stop a real run at a named point of its work, with a signal
// of their choice, to check that the next run heals whatever the interruption left. It acts only
// in builds made with RIAPRI_TEST_HOOKS (the default only while the tests are built) and only when
// the setting RIAPRI_TEST_STOP_AT names the point ("point", or "point@n" for company n); the
// setting RIAPRI_TEST_STOP_SIGNAL chooses the signal: KILL (default), TERM, INT, HUP or STOP, and
// RIAPRI_TEST_STOP_AFTER how many passes of the point go by first (default 0).
// In release builds (-DRIAPRI_TEST_HOOKS=OFF) it does nothing at all.
void testStopPoint(std::string_view point, int company = 0);

}  // namespace riapri
