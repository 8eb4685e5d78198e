#pragma once

#include <string>

namespace riapri::report {

// A text as it must stand in an HTML page: & < > " escaped.
std::string html(const std::string& text);

}  // namespace riapri::report
