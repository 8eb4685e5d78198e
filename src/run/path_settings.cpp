/*
 * Builds the file-system layer's path map from the settings: a folder per drive letter from
 * RIAPRI_DRIVE_<letter>, and shares from the RIAPRI_SHARE rows that shareRow accepts. Each refused
 * row becomes a problem text rather than stopping the read.
 */
#include "run/path_settings.h"
#include "run/translation.h"

#include <cstdlib>
#include <optional>

namespace riapri {

namespace {

constexpr const char* DrivePrefix = "RIAPRI_DRIVE_";
constexpr const char* ShareSetting = "RIAPRI_SHARE";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// One row of the share table, `\\server\share=/host/folder`; nothing when it is not one.
std::optional<fs::PathMap::Share> shareRow(const std::string& row) {
    const std::size_t equals = row.find('=');
    if (equals == std::string::npos || row.size() < 2 || !isSeparator(row[0]) || !isSeparator(row[1]))
        return std::nullopt;
    std::string unc = row.substr(2, equals - 2);
    while (!unc.empty() && (isSeparator(unc.back()) || unc.back() == ' ')) unc.pop_back();
    const std::size_t between = unc.find_first_of("\\/");
    // No separator, or one at either end, would leave the server or the share empty.
    if (between == std::string::npos || between == 0 || between + 1 == unc.size()) return std::nullopt;
    const std::string server = unc.substr(0, between);
    const std::string share = unc.substr(between + 1);
    if (share.find_first_of("\\/") != std::string::npos) return std::nullopt;
    std::string host = row.substr(equals + 1);
    while (!host.empty() && host.front() == ' ') host.erase(host.begin());
    if (host.empty() || host.front() != '/') return std::nullopt;
    return fs::PathMap::Share{server, share, std::filesystem::path(host)};
}

}  // namespace

std::filesystem::path defaultDriveCRoot() {
    // Only an absolute XDG_DATA_HOME counts, as the XDG rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        return std::filesystem::path(data) / "riapri" / "drive_c";
    }
    return homeFolder() / ".local" / "share" / "riapri" / "drive_c";
}

PathSettings readPathSettings(const Settings& settings) {
    PathSettings read;
    read.map.driveSettingPrefix = DrivePrefix;
    read.map.shareSetting = ShareSetting;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = DrivePrefix + std::string(1, letter);
        // Only C has a default folder; any other letter without a non-empty setting gets no drive
        // entry.
        const std::string folder = settings.value(name, letter == 'C' ? defaultDriveCRoot().string() : std::string());
        if (!folder.empty()) read.map.drives[letter] = folder;
    }
    for (const std::string& row : settings.values(ShareSetting)) {
        if (auto share = shareRow(row)) {
            read.map.shares.push_back(std::move(*share));
        } else {
            read.problems.push_back(
                translated("{1}={2} is not a share row: write \\\\server\\share=/host/folder", {ShareSetting, row}));
        }
    }
    return read;
}

void applyPathSettings(std::vector<std::string>& problems) {
    PathSettings read = readPathSettings(installedSettings());
    // The map goes in even when rows were refused, so the good rows and drives still apply.
    fs::setPathMap(std::move(read.map));
    problems.insert(problems.end(), read.problems.begin(), read.problems.end());
}

}  // namespace riapri
