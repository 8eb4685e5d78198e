#include "run/settings.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace riapri {

namespace {

constexpr const char* PasswordSetting = "RIAPRI_DB_PASSWORD";

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool validName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
    return "/";
}

Settings::Settings(const std::vector<std::filesystem::path>& files, Environment environment)
    : environment_(std::move(environment)) {
    for (const auto& file : files) readFile(file);
}

void Settings::readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        std::error_code error;
        if (std::filesystem::exists(file, error)) problems_.push_back("cannot read the settings file " + file.string());
        return;
    }
    std::vector<Line> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string line = trimmed(text);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? std::string() : trimmed(line.substr(0, equals));
        if (!validName(name)) {
            problems_.push_back(file.string() + ", line " + std::to_string(number) + ": not a KEY=value line");
            continue;
        }
        lines.push_back({name, trimmed(line.substr(equals + 1))});
    }
    for (const Line& line : lines) {
        if (line.name != PasswordSetting || line.value.empty()) continue;
        struct stat info;
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & S_IROTH)) {
            warnings_.push_back(file.string() +
                                " holds the database password and every user of this machine can read it (chmod o-r " +
                                file.string() + ")");
        }
        break;
    }
    files_.insert(files_.begin(), std::move(lines));
}

std::string Settings::value(const std::string& name, const std::string& defaultValue) const {
    if (const char* given = environment_(name.c_str()); given && *given) return given;
    for (const auto& file : files_) {
        // The last line of a name in a file counts.
        for (auto line = file.rbegin(); line != file.rend(); ++line) {
            if (line->name == name) {
                if (line->value.empty()) break;
                return line->value;
            }
        }
    }
    return defaultValue;
}

std::vector<std::string> Settings::values(const std::string& name) const {
    std::vector<std::string> found;
    if (const char* given = environment_(name.c_str()); given && *given) found.emplace_back(given);
    for (const auto& file : files_) {
        for (const Line& line : file) {
            if (line.name == name && !line.value.empty()) found.push_back(line.value);
        }
    }
    return found;
}

std::vector<std::filesystem::path> settingsFiles() {
    std::filesystem::path user;
    // Only an absolute XDG_CONFIG_HOME counts, as the XDG rules say.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        user = config;
    } else {
        user = homeFolder() / ".config";
    }
    return {"/etc/riapri.conf", user / "riapri.conf"};
}

const Settings& installedSettings() {
    static const Settings settings(settingsFiles());
    return settings;
}

std::string setting(const char* name, const std::string& defaultValue) {
    return installedSettings().value(name, defaultValue);
}

std::string databasePassword() { return setting(PasswordSetting, "kR482930tQ"); }

}  // namespace riapri
