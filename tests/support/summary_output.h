#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace riapri::test {

// The lines of a program's output that begin with "summary: ", in order.
inline std::vector<std::string> summaryLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("summary: ")) lines.push_back(line);
    }
    return lines;
}

// A path a summary line names after `key`, as "<Windows path> (host: <host path>)".
struct NamedPath {
    std::string windows;
    std::filesystem::path host;
};
inline NamedPath namedPath(const std::string& line, const std::string& key) {
    const std::string marker = " (host: ";
    const std::size_t at = line.find(marker);
    if (!line.starts_with(key) || at == std::string::npos || !line.ends_with(")")) return {};
    return {line.substr(key.size(), at - key.size()),
            line.substr(at + marker.size(), line.size() - at - marker.size() - 1)};
}

}  // namespace riapri::test
