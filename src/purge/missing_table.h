#pragma once

#include <functional>

namespace riapri::purge {

// Runs the operation; when it fails because its table does not exist the failure is passed
// over (the archive need not hold every table the initialisation empties). Every other failure
// reaches the caller. Returns false when the table was missing.
bool passOverMissingTable(const std::function<void()>& operation);

}  // namespace riapri::purge
