/*
 * Checks how Settings merges the environment, the user's file and the system file into values,
 * problems and warnings, and how readPathSettings turns them into drive and share mappings. Each
 * fixture test writes both files into a scratch folder through write(), sets or unsets the
 * variable it checks, then builds a Settings from the file list, system file first and user file
 * second. SavedVariable puts back each environment variable a test touches, so one test's settings
 * do not carry into the next. The unreadable-file test forks a child that drops to an account
 * without privileges and sends its single warning back through a pipe.
 */
#include "run/settings.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "run/path_settings.h"
#include "support/scratch_folder.h"

namespace riapri {
namespace {

// The one name the precedence tests look up; the fixture's SavedVariable restores it after each
// test.
constexpr const char* Name = "RIAPRI_TEST_SETTING";

// A variable of the environment, put back as it was when the test ends.
class SavedVariable {
public:
    // The value is taken at construction, so the destructor can tell a variable that was absent
    // (getenv gives null and value_ stays empty) from one that held an empty text.
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        // An absent variable is unset again rather than set to an empty text, which Settings would
        // treat differently only by chance.
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the object; every use here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> value_;
};

// The system file and the user's file in a scratch folder; a null text leaves the file out.
class SettingsFiles : public testing::Test {
protected:
    // Returns the system file then the user file, the order Settings takes them in; both are
    // removed first on every call, so each case in a loop starts without the previous case's
    // files.
    std::vector<std::filesystem::path> write(const char* systemText, const char* userText) {
        std::vector<std::filesystem::path> files{folder.path() / "etc-riapri.conf", folder.path() / "riapri.conf"};
        const char* texts[] = {systemText, userText};
        for (int i = 0; i < 2; ++i) {
            std::filesystem::remove(files[i]);
            if (!texts[i]) continue;
            // Each written file is then set to 0600, so a file that others can read only arises
            // when a test changes the mode itself.
            std::ofstream(files[i]) << texts[i];
            ::chmod(files[i].c_str(), 0600);
        }
        return files;
    }
    test::ScratchFolder folder{"riapri-settings"};
    // Restores RIAPRI_TEST_SETTING when the test ends, since the cases set and unset it freely.
    SavedVariable variable{Name};
};

// One row of the precedence table; a null file or environment means absent, which is not the same
// as an empty text.
struct PrecedenceCase {
    const char* what;
    const char* systemFile;   // null: no file
    const char* userFile;     // null: no file
    const char* environment;  // null: not set
    const char* expected;
};

// Precedence runs environment, user file, system file, then the default; an empty value at any
// level counts as not given and falls through, as the two "empty" rows show.
TEST_F(SettingsFiles, EnvironmentThenUserFileThenSystemFile) {
    const PrecedenceCase cases[] = {
        {"nothing given", nullptr, nullptr, nullptr, "default"},
        {"system file only", "RIAPRI_TEST_SETTING=system\n", nullptr, nullptr, "system"},
        {"user file only", nullptr, "RIAPRI_TEST_SETTING=user\n", nullptr, "user"},
        {"user file over system file", "RIAPRI_TEST_SETTING=system\n", "RIAPRI_TEST_SETTING=user\n", nullptr, "user"},
        {"environment over both", "RIAPRI_TEST_SETTING=system\n", "RIAPRI_TEST_SETTING=user\n", "env", "env"},
        {"empty environment is not given", nullptr, "RIAPRI_TEST_SETTING=user\n", "", "user"},
        {"empty value in the user file is not given", "RIAPRI_TEST_SETTING=system\n", "RIAPRI_TEST_SETTING=\n", nullptr,
         "system"},
        {"other names do not count", "OTHER=1\n", "RIAPRI_TEST_SETTING_2=x\n", nullptr, "default"},
        {"last line of a file counts", nullptr, "RIAPRI_TEST_SETTING=first\nRIAPRI_TEST_SETTING=last\n", nullptr,
         "last"},
        {"comments, blank lines and blanks around", nullptr,
         "# RIAPRI_TEST_SETTING=commented\n\n  RIAPRI_TEST_SETTING =  /mnt/s s  \r\n", nullptr, "/mnt/s s"},
        {"value holding = and ;", nullptr, "RIAPRI_TEST_SETTING=a=b;c\n", nullptr, "a=b;c"},
    };
    // Each case sets the environment and rewrites both files before Settings is built, so no case
    // sees what the one before left.
    for (const PrecedenceCase& c : cases) {
        if (c.environment) {
            setenv(Name, c.environment, 1);
        } else {
            unsetenv(Name);
        }
        const Settings settings(write(c.systemFile, c.userFile));
        EXPECT_EQ(settings.value(Name, "default"), c.expected) << c.what;
        // Every row, the odd spacing, CR LF, comment and = in the value included, must be accepted
        // without a problem.
        EXPECT_TRUE(settings.problems().empty()) << c.what;
    }
}

// values() lists every row of a name from the highest precedence down, each file's rows in file
// order: env, then u1, then s1 and s2.
TEST_F(SettingsFiles, RepeatedRowsComeHighestPrecedenceFirst) {
    setenv(Name, "env", 1);
    const Settings settings(write("RIAPRI_TEST_SETTING=s1\nRIAPRI_TEST_SETTING=s2\n", "RIAPRI_TEST_SETTING=u1\n"));
    EXPECT_EQ(settings.values(Name), (std::vector<std::string>{"env", "u1", "s1", "s2"}));
}

TEST_F(SettingsFiles, LinesThatAreNotSettingsStopTheProgram) {
    // Three bad lines: one without =, one with an empty name, one whose name holds a blank; each
    // is reported with its file and its line number counted from 1.
    const auto files = write("RIAPRI_TEST_SETTING=ok\n", "just words\n=value\nRIAPRI TEST=1\n");
    const Settings settings(files);
    const std::string user = files[1].string();
    EXPECT_EQ(settings.problems(), (std::vector<std::string>{user + ", line 1: not a KEY=value line",
                                                             user + ", line 2: not a KEY=value line",
                                                             user + ", line 3: not a KEY=value line"}));
}

// Only a password row in a file that others can read warns: 0644 warns, 0640 and 0600 do not, and
// a drive row at 0644 does not; the warning names the file but never the value.
TEST_F(SettingsFiles, WarnsWhenOthersCanReadAFileHoldingThePassword) {
    const struct {
        const char* text;
        mode_t mode;
        bool warned;
    } cases[] = {
        {"RIAPRI_DB_PASSWORD=segreto\n", 0644, true},
        {"RIAPRI_DB_PASSWORD=segreto\n", 0640, false},
        {"RIAPRI_DB_PASSWORD=segreto\n", 0600, false},
        {"RIAPRI_DRIVE_C=/mnt/c\n", 0644, false},
    };
    for (const auto& c : cases) {
        const auto files = write(nullptr, c.text);
        ::chmod(files[1].c_str(), c.mode);
        const Settings settings(files);
        // ASSERT rather than EXPECT, so the warning is only indexed below when one exists.
        ASSERT_EQ(settings.warnings().size(), c.warned ? 1U : 0U) << c.text << " " << c.mode;
        if (c.warned) {
            EXPECT_NE(settings.warnings()[0].find(files[1].string()), std::string::npos);
            EXPECT_EQ(settings.warnings()[0].find("segreto"), std::string::npos);
        }
    }
}

// Only a regular file is read: a link, a folder or a FIFO (which must not hang the start) at a
// settings file's place stops the program with a message naming it.
TEST_F(SettingsFiles, OnlyARegularFileIsRead) {
    // A real file holding the setting, so the default at the end shows that nothing was read
    // through the link either.
    const std::filesystem::path target = folder.path() / "elsewhere.conf";
    std::ofstream(target) << "RIAPRI_TEST_SETTING=through-a-link\n";
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* said;
    } cases[] = {
        {"link", [&](const auto& at) { std::filesystem::create_symlink(target, at); }, "symbolic link"},
        {"folder", [](const auto& at) { std::filesystem::create_directory(at); }, "not a regular file"},
        {"fifo", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        const auto files = write(nullptr, nullptr);
        c.make(files[1]);
        const Settings settings(files);
        ASSERT_EQ(settings.problems().size(), 1U) << c.what;
        EXPECT_NE(settings.problems()[0].find(files[1].string()), std::string::npos) << c.what;
        EXPECT_NE(settings.problems()[0].find(c.said), std::string::npos) << settings.problems()[0];
        EXPECT_EQ(settings.value(Name, "default"), "default") << c.what;
        // Clears the entry this case made before the next case makes its own at the same path.
        std::filesystem::remove_all(files[1]);
    }
}

// The marker bytes before the first name must be taken off, and the CR of each CR LF ending must
// not end up in the value.
TEST_F(SettingsFiles, AByteOrderMarkIsNoPartOfTheFirstName) {
    unsetenv(Name);
    const Settings settings(write("\xEF\xBB\xBFRIAPRI_TEST_SETTING=marked\r\nOTHER=1\r\n", nullptr));
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_EQ(settings.value(Name, "default"), "marked");
}

// An operator outside the group of a file that only its owner and that group may read: the file's
// settings are not used and the program is told so and what to do, but it is not stopped (the
// environment may give everything). Checked in a child process under an account without
// privileges: a file of root's group wants the operators' group, a file of another group wants the
// user added to that group.
struct UnreadableFile {
    const char* name;
    // Looked up with getgrgid so the group's name on this machine can fill GROUP in the advice.
    gid_t group;
    std::string advice;  // with GROUP for the group's name
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const UnreadableFile& c, std::ostream* os) { *os << c.name; }

class UnreadableSettingsFile : public SettingsFiles, public testing::WithParamInterface<UnreadableFile> {};

TEST_P(UnreadableSettingsFile, IsAWarningSayingWhatToDo) {
    // Only root can give the file another group and switch to account 65534, so any other run
    // skips.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file its group and to drop to another account";
    const group* owner = ::getgrgid(GetParam().group);
    if (!owner) GTEST_SKIP() << "no group " << GetParam().group << " on this machine";
    std::string advice = GetParam().advice;
    // Every GROUP in the advice becomes the group's name, since the warning names the group as the
    // machine knows it.
    for (std::size_t at; (at = advice.find("GROUP")) != std::string::npos;) advice.replace(at, 5, owner->gr_name);
    // System file at 0640 under the case's group, folder and user file at 0755 and 0644: the
    // dropped account can reach the user file but not the system file.
    const auto files = write("RIAPRI_TEST_SETTING=system\n", "RIAPRI_TEST_SETTING=user\n");
    ::chmod(files[0].c_str(), 0640);
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(files[1].c_str(), 0644);
    // Owner root and the case's group; after setgroups the child is in neither, so the system file
    // is unreadable to it.
    ASSERT_EQ(::chown(files[0].c_str(), 0, GetParam().group), 0);
    unsetenv(Name);
    // The child writes its warning into the pipe; its exit status tells which check failed.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Extra groups and the group are dropped before the user, since once setuid succeeds the
        // process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        const Settings settings(files);
        // The unreadable file must be a warning, not a problem, with exactly one warning, and the
        // user file's value must still come through.
        if (!settings.problems().empty()) ::_exit(11);
        if (settings.warnings().size() != 1) ::_exit(12);
        const std::string& warning = settings.warnings()[0];
        if (::write(pipeEnds[1], warning.data(), warning.size()) != static_cast<ssize_t>(warning.size())) ::_exit(13);
        ::_exit(settings.value(Name, "default") == "user" ? 0 : 14);
    }
    ::close(pipeEnds[1]);
    std::string warning;
    char buffer[512];
    // Reads until end of file, which comes when the child exits; closing the parent's write end
    // just before is what lets it come.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) warning.append(buffer, got);
    ::close(pipeEnds[0]);
    int status = 0;
    // Waits for this child so its exit status is read before it is checked.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no account to drop to; 11: stopped; 12, 13: no warning; 14: wrong value.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(warning, testing::HasSubstr("cannot read the settings file " + files[0].string()));
    EXPECT_THAT(warning, testing::HasSubstr(advice));
}

// Root's group gets the advice to use the operators' group, group 100 the advice to add the user
// to it with GROUP filled in at run time; the lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    OfGroup, UnreadableSettingsFile,
    testing::Values(UnreadableFile{"RootsGroup", 0, "give it the operators' group, as root: chgrp riapri "},
                    UnreadableFile{"AnotherGroup", 100,
                                   "add the user nobody to the file's group GROUP, as root: usermod -a -G GROUP "
                                   "nobody (effective at the user's next login)"}),
    [](const testing::TestParamInfo<UnreadableFile>& testInfo) { return std::string(testInfo.param.name); });

// Drive rows map a letter to a host folder with the environment winning; share rows are all kept,
// environment first, and malformed or relative rows become problems instead of entries.
TEST_F(SettingsFiles, DrivesAndSharesMapOntoHostFolders) {
    SavedVariable driveT("RIAPRI_DRIVE_T"), share("RIAPRI_SHARE");
    setenv("RIAPRI_DRIVE_T", "/mnt/t-from-env", 1);
    setenv("RIAPRI_SHARE", "\\\\nas\\Struvia=/mnt/env-struvia", 1);
    const Settings settings(
        write("RIAPRI_DRIVE_S=/mnt/s\nRIAPRI_DRIVE_C=/srv/c\nRIAPRI_DRIVE_T=/mnt/t\n"
              "RIAPRI_SHARE=\\\\NAS\\struvia=/mnt/system-struvia\n"
              "RIAPRI_SHARE=//server/Dati/=/mnt/dati\n",
              "RIAPRI_SHARE=no share here\nRIAPRI_SHARE=\\\\server=/mnt/x\n"
              "RIAPRI_SHARE=\\\\server\\a\\b=/mnt/x\nRIAPRI_SHARE=\\\\server\\a=relative\n"));
    const PathSettings read = readPathSettings(settings);

    EXPECT_EQ(read.map.drives.at('S'), "/mnt/s");
    EXPECT_EQ(read.map.drives.at('C'), "/srv/c");
    EXPECT_EQ(read.map.drives.at('T'), "/mnt/t-from-env");
    EXPECT_FALSE(read.map.drives.contains('D'));
    // Three shares: the environment's \\nas\Struvia, the system file's \\NAS\struvia kept beside
    // it though it differs only in letter case, and //server/Dati/.
    ASSERT_EQ(read.map.shares.size(), 3U);
    // The environment's row comes first, so it is the one that counts for \\nas\Struvia.
    EXPECT_EQ(read.map.shares[0].host, "/mnt/env-struvia");
    EXPECT_EQ(read.map.shares[1].host, "/mnt/system-struvia");
    // Forward slashes and a trailing slash still give a bare server and share name.
    EXPECT_EQ(read.map.shares[2].server, "server");
    EXPECT_EQ(read.map.shares[2].share, "Dati");
    EXPECT_EQ(read.map.shares[2].host, "/mnt/dati");
    // Each of the user file's four rows fails: no share form, a server alone, a path below the
    // share, and a relative host folder.
    ASSERT_EQ(read.problems.size(), 4U);
    EXPECT_EQ(read.problems[0], "RIAPRI_SHARE=no share here is not a share row: write \\\\server\\share=/host/folder");
    EXPECT_EQ(read.map.driveSettingPrefix, "RIAPRI_DRIVE_");
    EXPECT_EQ(read.map.shareSetting, "RIAPRI_SHARE");
}

// Drive C defaults to riapri/drive_c under XDG_DATA_HOME when that is absolute, otherwise under
// HOME/.local/share.
TEST(DriveCRoot, DefaultsUnderTheUsersDataFolder) {
    SavedVariable drive("RIAPRI_DRIVE_C"), xdg("XDG_DATA_HOME"), home("HOME");
    unsetenv("RIAPRI_DRIVE_C");
    setenv("HOME", "/home/operatore", 1);
    // Built once with no files; the result below changes with XDG_DATA_HOME set afterwards, so the
    // default is worked out when readPathSettings runs.
    const Settings none({});

    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(readPathSettings(none).map.drives.at('C'), std::filesystem::path("/srv/data/riapri/drive_c"));
    // A relative XDG_DATA_HOME is not valid and is ignored.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(readPathSettings(none).map.drives.at('C'),
              std::filesystem::path("/home/operatore/.local/share/riapri/drive_c"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDriveCRoot(), std::filesystem::path("/home/operatore/.local/share/riapri/drive_c"));
}

// The system file is always /etc/riapri.conf; the user's is riapri.conf under XDG_CONFIG_HOME, or
// under HOME/.config when that is unset.
TEST(SettingsFileNames, SystemFileThenTheUsersConfigFolder) {
    SavedVariable xdg("XDG_CONFIG_HOME"), home("HOME");
    setenv("HOME", "/home/operatore", 1);
    setenv("XDG_CONFIG_HOME", "/srv/config", 1);
    EXPECT_EQ(settingsFiles(), (std::vector<std::filesystem::path>{"/etc/riapri.conf", "/srv/config/riapri.conf"}));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(settingsFiles(),
              (std::vector<std::filesystem::path>{"/etc/riapri.conf", "/home/operatore/.config/riapri.conf"}));
}

}  // namespace
}  // namespace riapri
