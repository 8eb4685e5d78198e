#include "run/settings.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/fs/unique_fd.h"
#include "run/translation.h"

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

bool processInGroup(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) < 0) return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// This user's account: the name (the number when it has none) and the primary group. The
// reentrant lookups: the report's and the companies' threads may be reading meanwhile.
struct Account {
    std::string name;
    std::optional<gid_t> primaryGroup;
};

Account thisAccount() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
        return {found->pw_name, found->pw_gid};
    }
    return {std::to_string(::getuid()), std::nullopt};
}

// A group's name (the number when it has none) and the users the group database lists in it.
struct GroupEntry {
    std::string name;
    std::vector<std::string> members;
    bool known = false;
};

GroupEntry groupEntry(gid_t number) {
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(number, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->gr_name) {
        return {std::to_string(number), {}, false};
    }
    GroupEntry read{found->gr_name, {}, true};
    for (char** member = found->gr_mem; member && *member; ++member) read.members.emplace_back(*member);
    return read;
}

// What lets this user read a settings file it may not: a file that root's group alone may read is
// given the operators' group; a file its group may read wants the user in that group.
std::string readingAdvice(const std::filesystem::path& file) {
    const std::string path = file.string();
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return translated("check the permissions of {1} and of its folders", {path});
    if (info.st_gid == 0) {
        return translated("give it the operators' group, as root: chgrp riapri {1}; chmod 640 {1}", {path});
    }
    const GroupEntry owner = groupEntry(info.st_gid);
    if (!(info.st_mode & S_IRGRP))
        return translated("let its group {1} read it, as root: chmod g+r {2}", {owner.name, path});
    if (processInGroup(info.st_gid)) return translated("check the permissions of the folders that hold {1}", {path});
    const Account user = thisAccount();
    const bool listed = user.primaryGroup == info.st_gid ||
                        std::find(owner.members.begin(), owner.members.end(), user.name) != owner.members.end();
    if (owner.known && listed) {
        return translated("the user {1} was added to the group {2} after this session began: log out and in again",
                          {user.name, owner.name});
    }
    return translated(
        "add the user {1} to the file's group {2}, as root: usermod -a -G {2} {1} (effective at the user's next login)",
        {user.name, owner.name});
}

}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // The reentrant lookup: the report's and the companies' threads may be reading meanwhile.
    passwd entry{};
    passwd* user = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user && user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

Settings::Settings(const std::vector<std::filesystem::path>& files, Environment environment)
    : environment_(std::move(environment)) {
    for (const auto& file : files) readFile(file);
}

void Settings::readFile(const std::filesystem::path& file) {
    // Never through a link, and never blocked by a FIFO or a device put at the file's place.
    const fs::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        if (error == ENOENT) return;
        if (error == EACCES) {
            // An operator outside the file's group: the run may still have everything it needs
            // from the environment or the user's file, and says what is missing if not.
            warnings_.push_back(
                translated("cannot read the settings file {1} (permission denied): its settings are not used; {2}",
                           {file.string(), readingAdvice(file)}));
            return;
        }
        problems_.push_back(error == ELOOP ? translated("{1} is a symbolic link: riapri reads its settings only "
                                                        "from a regular file; write them into the file itself",
                                                        {file.string()})
                                           : translated("cannot read the settings file {1} ({2})",
                                                        {file.string(), std::generic_category().message(error)}));
        return;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        problems_.push_back(
            translated("{1} is not a regular file: riapri reads its settings only from one", {file.string()}));
        return;
    }
    std::string content;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            problems_.push_back(translated("cannot read the settings file {1} ({2})",
                                           {file.string(), std::generic_category().message(errno)}));
            return;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    // Editors of other systems begin a UTF-8 file with a byte order mark.
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);

    std::vector<Line> lines;
    std::istringstream in(content);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string line = trimmed(text);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string name = equals == std::string::npos ? std::string() : trimmed(line.substr(0, equals));
        if (!validName(name)) {
            problems_.push_back(
                translated("{1}, line {2}: not a KEY=value line", {file.string(), std::to_string(number)}));
            continue;
        }
        lines.push_back({name, trimmed(line.substr(equals + 1))});
    }
    for (const Line& line : lines) {
        if (line.name != PasswordSetting || line.value.empty()) continue;
        if (info.st_mode & S_IROTH) {
            warnings_.push_back(
                translated("{1} holds the database password and every user of this machine can read it (chmod o-r {1})",
                           {file.string()}));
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
