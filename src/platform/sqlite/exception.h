#pragma once

#include <stdexcept>
#include <string>

namespace riapri::sqlite {

// A failure reported by the SQLite engine, with its primary and extended result codes.
class Exception : public std::runtime_error {
public:
    Exception(int code, int extendedCode, const std::string& message)
        : std::runtime_error(message), code_(code), extendedCode_(extendedCode) {}

    int code() const noexcept { return code_; }
    int extendedCode() const noexcept { return extendedCode_; }

private:
    int code_;
    int extendedCode_;
};

}  // namespace riapri::sqlite
