#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace riapri {

// The installation's settings: `KEY=value` lines in the system file (/etc/riapri.conf) and the
// user's file ($XDG_CONFIG_HOME/riapri.conf, else ~/.config/riapri.conf), and environment
// variables of the same names. The environment wins over the user's file, which wins over the
// system file; an empty value counts as not given. docs/settings.md describes every setting.
class Settings {
public:
    // Looks a variable up in the environment; null when it is not set.
    using Environment = std::function<const char*(const char*)>;

    // `files` from the lowest precedence to the highest; a file that does not exist is skipped.
    // The files are read here, the environment at every look-up.
    explicit Settings(
        const std::vector<std::filesystem::path>& files,
        Environment environment = [](const char* name) { return std::getenv(name); });

    // The value of the setting, or `defaultValue` when no source gives one.
    std::string value(const std::string& name, const std::string& defaultValue) const;
    // Every value given for a setting that may be repeated (one row of a table each), from the
    // highest precedence to the lowest: the environment's, then each file's in its line order.
    std::vector<std::string> values(const std::string& name) const;

    // What stops the program: a file that is a link, a folder, a FIFO or a device, a file that
    // cannot be read for another reason than its permissions, a line that is not `KEY=value`.
    const std::vector<std::string>& problems() const { return problems_; }
    // What the operator should know but does not stop it: a file holding the database password
    // that every user of the machine can read; a file the user may not read (its settings are
    // not used).
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    struct Line {
        std::string name;
        std::string value;
    };
    void readFile(const std::filesystem::path& file);

    std::vector<std::vector<Line>> files_;  // highest precedence first
    Environment environment_;
    std::vector<std::string> problems_;
    std::vector<std::string> warnings_;
};

// The user's home folder: $HOME, else the account's entry.
std::filesystem::path homeFolder();

// The system file and the user's file, lowest precedence first.
std::vector<std::filesystem::path> settingsFiles();

// The settings of this installation, read at the first call.
const Settings& installedSettings();

// installedSettings().value(name, defaultValue).
std::string setting(const char* name, const std::string& defaultValue);

// The password of the suite's database user: the setting RIAPRI_DB_PASSWORD, by default the
// suite's own.
std::string databasePassword();

}  // namespace riapri
