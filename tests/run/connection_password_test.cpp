/*
 * Checks that the database password taken from RIAPRI_DB_PASSWORD reaches every connection string
 * the run builds. PasswordSetting sets that variable for one scope, and the fixture writes a
 * system database and a workgroup file on a temporary drive for the same password. The first test
 * logs in with passwords full of separators and quotes. The second opens a missing archive and
 * checks that the error text keeps its full path. The third gives passwords with control
 * characters and expects one startup problem that names the variable but never shows the password.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "installation/installation.h"
#include "platform/db/connection.h"
#include "platform/db/connection_string.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "run/layout.h"
#include "run/startup_settings.h"
#include "support/temp_drive.h"

namespace riapri {
namespace {

// The password setting for one test, put back afterwards.
class PasswordSetting {
public:
    explicit PasswordSetting(const std::string& password) {
        // An absent variable leaves previous_ empty, so the destructor unsets the variable rather
        // than setting it to an empty value.
        if (const char* old = std::getenv("RIAPRI_DB_PASSWORD")) previous_ = old;
        // The overwrite flag 1 replaces any value already set.
        setenv("RIAPRI_DB_PASSWORD", password.c_str(), 1);
    }
    ~PasswordSetting() {
        // This puts back exactly what was there before the test: the old value, or no variable at
        // all.
        if (previous_) {
            setenv("RIAPRI_DB_PASSWORD", previous_->c_str(), 1);
        } else {
            unsetenv("RIAPRI_DB_PASSWORD");
        }
    }

private:
    std::optional<std::string> previous_;
};

class ConnectionPassword : public testing::Test {
protected:
    // The suite's system database and a workgroup file whose user Operatore has `password`.
    void makeSystem(const std::string& password) {
        // The folder must exist before the database and the workgroup file are created inside it.
        std::filesystem::create_directories(drive.host("Program Files (x86)/Terval/Struvia/Dati/system"));
        installation::createSystemDatabase(drive.host("Program Files (x86)/Terval/Struvia/Dati/system/zeta.mdb"),
                                           "C:\\Program Files (x86)\\Terval\\Struvia\\");
        installation::createWorkgroup(drive.host("Program Files (x86)/Terval/Struvia/Dati/system/System.mdw"),
                                      "Operatore", password);
    }
    test::TempDrive drive;
};

TEST_F(ConnectionPassword, EveryPasswordTheRulesCarryLogsIn) {
    // Each password gets its own system, and the setting stays alive while the connection string
    // is built from the environment.
    for (const std::string password :
         {"x", "kR482930tQ", "a;b", "\"quoted", "'single", " blanks ", "a\"b'c;d=e", "Data Source=C:\\x", "sì€"}) {
        SCOPED_TRACE(password);
        makeSystem(password);
        PasswordSetting setting(password);
        db::Connection connection;
        EXPECT_NO_THROW(connection.Open(layout::systemConnectionString()));
        EXPECT_EQ(connection.State(), db::ObjectState::Open);
    }
}

TEST_F(ConnectionPassword, ErrorTextsShowPathsIntactWhateverThePassword) {
    const std::string workgroup = "C:\\Program Files (x86)\\Terval\\Struvia\\Dati\\system\\System.mdw";
    // "Struvia" and "2023" also occur inside the missing path, so they test whether the path
    // survives a password that matches part of it.
    for (const std::string password : {"x", "Struvia", "2023", "a"}) {
        SCOPED_TRACE(password);
        makeSystem(password);
        PasswordSetting setting(password);
        const std::string missing =
            "C:\\Program Files (x86)\\Terval\\Struvia\\dati\\esercizi\\Azienda_1\\2023\\dati.mdb";
        db::Connection connection;
        try {
            // Open must throw; reaching the next line means the missing archive was accepted.
            connection.Open(layout::archiveConnectionString(missing, workgroup));
            ADD_FAILURE() << "a missing archive opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), errc::CouldNotFindFile);
            // The description must hold the archive path character for character.
            EXPECT_NE(error.description().find(missing), std::string::npos) << error.description();
        }
    }
}

TEST_F(ConnectionPassword, APasswordNoConnectionStringCarriesStopsTheStart) {
    // Each of these holds a newline, a tab or a bell character.
    for (const std::string& password : {std::string("a\nb"), std::string("tab\there"), std::string("bell\a")}) {
        PasswordSetting setting(password);
        const auto problems = applyInstalledSettings();
        ASSERT_EQ(problems.size(), 1U) << password;
        EXPECT_NE(problems[0].find("RIAPRI_DB_PASSWORD"), std::string::npos);
        // The problem text names the variable without echoing the password.
        EXPECT_EQ(problems[0].find(password), std::string::npos);
        // Once the setting is refused, building a connection string throws as well.
        EXPECT_THROW(layout::systemConnectionString(), Error);
    }
    // A semicolon and a double quote are accepted, so only the control characters are refused.
    PasswordSetting fine("a;b\"c");
    EXPECT_TRUE(applyInstalledSettings().empty());
}

}  // namespace
}  // namespace riapri
