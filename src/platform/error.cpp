/*
 * Builds the message "Error <number> (<description>)" while keeping number and description apart.
 */
#include "platform/error.h"

namespace riapri {

Error::Error(long number, std::string description)
    : std::runtime_error("Error " + std::to_string(number) + " (" + description + ")"),
      number_(number),
      description_(std::move(description)) {}

}  // namespace riapri
