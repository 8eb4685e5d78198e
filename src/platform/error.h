#pragma once

#include <stdexcept>
#include <string>

namespace riapri {

// The one error type of the system: a number and a description, as the operator sees them in
// "Error <number> (<description>) in procedure ...". Numbers follow the Windows runtime and ADO
// conventions (see error_codes.h) because operators and support staff know them by number.
class Error : public std::runtime_error {
public:
    Error(long number, std::string description);

    long number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

private:
    long number_;
    std::string description_;
};

}  // namespace riapri
