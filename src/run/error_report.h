#pragma once

#include <exception>
#include <string_view>

namespace riapri {

class RunContext;

// The message of a trapped failure: "Error " + number + " (" + description + ") in procedure " +
// procedure + " of Form frmRiapri", in a box with an OK button, no icon and no title. A failure
// that is not a riapri::Error is reported as an engine failure with its own text.
void reportError(RunContext& ctx, std::string_view procedure, const std::exception& failure);

}  // namespace riapri
