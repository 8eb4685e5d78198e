// An operator who may not read a settings file is told what to do about it: the program itself,
// started under an account without privileges, on a settings file of a group the account is not in.
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process_run.h"
#include "support/scratch_folder.h"
#include "support/test_years.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

using testing::HasSubstr;

TEST(SettingsWarning, AnOperatorOutsideTheFilesGroupIsToldToJoinIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file its group and to start the program as nobody";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to start the program as nobody";
    const group* users = ::getgrgid(100);
    if (!users) GTEST_SKIP() << "no group 100 on this machine";
    ScratchFolder config("riapri-config");
    const std::filesystem::path file = config.path() / "riapri.conf";
    std::ofstream(file) << "RIAPRI_DRIVE_C=/nowhere\n";
    ASSERT_EQ(::chown(file.c_str(), 0, users->gr_gid), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(config.path().c_str(), 0755), 0);

    // A day outside the opening year: the program stops before looking for an installation.
    const Finished started =
        runProcess("XDG_CONFIG_HOME='" + config.path().string() +
                       "' RIAPRI_TODAY=" + std::to_string(TestYears.opening() + 1) + "-06-01",
                   "/usr/bin/setpriv", "--reuid=65534 --regid=65534 --clear-groups '" RIAPRI_PROGRAM "' --unattended");
    EXPECT_EQ(started.status, 2) << started.out;
    const std::string group = users->gr_name;
    EXPECT_THAT(started.out, HasSubstr("riapri: warning: cannot read the settings file " + file.string() +
                                       " (permission denied): its settings are not used; add the user nobody to "
                                       "the file's group " +
                                       group + ", as root: usermod -a -G " + group + " nobody"))
        << started.out;
    EXPECT_THAT(started.out, testing::Not(HasSubstr("chgrp")));
}

}  // namespace
}  // namespace riapri::test

#endif
