#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/fs/windows_path.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "support/manual_engine_clock.h"
#include "support/temp_drive.h"

namespace riapri::db {
// Readable values in test failures.
inline void PrintTo(const Value& value, std::ostream* out) {
    if (value.isNull()) {
        *out << "Null";
    } else if (value.isText()) {
        *out << "text \"" << value.asText() << '"';
    } else {
        *out << (value.isBool()      ? "bool "
                 : value.isInteger() ? "integer "
                 : value.isDouble()  ? "double "
                                     : "date ")
             << value.toText();
    }
}
}  // namespace riapri::db

namespace riapri::db::test {

inline constexpr const char* kUser = "Operatore";
inline constexpr const char* kPassword = "kR482930tQ";
// Spelled in other letter cases than on disk, as the suite does.
inline constexpr const char* kWorkgroup = "C:\\Dati\\SYSTEM\\system.mdw";

// A temporary drive C: with one workgroup file for a whole test suite (the password hash is slow
// by design), and archives made per test with plain SQL.
class DbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = std::make_unique<riapri::test::TempDrive>();
        std::filesystem::create_directories(drive_->host("Dati/system"));
        createWorkgroupFile(drive_->host("Dati/system/System.mdw"), kUser, kPassword);
    }
    static void TearDownTestSuite() { drive_.reset(); }

    static riapri::test::TempDrive& drive() { return *drive_; }

    // Makes a new database file from SQL text and answers its Windows path.
    std::string makeDatabase(const std::string& sql) {
        const std::string name = "archive" + std::to_string(++counter_) + ".mdb";
        std::filesystem::create_directories(drive_->host("Archivi"));
        sqlite::Database db(drive_->host("Archivi/" + name), sqlite::Database::Mode::Create);
        db.exec("BEGIN;" + sql + ";COMMIT;");
        return "C:\\archivi\\" + name;
    }
    static std::filesystem::path hostPath(const std::string& windowsPath) { return *fs::resolve(windowsPath); }

    static std::string connectionString(const std::string& dataSource, const std::string& user = kUser,
                                        const std::string& password = kPassword,
                                        const std::string& workgroup = kWorkgroup) {
        return "Provider=Microsoft.Jet.OLEDB.4.0;Password=" + password + ";User ID=" + user +
               ";Data Source=" + dataSource + ";Persist Security Info=True;Jet OLEDB:System database=" + workgroup;
    }

    static Connection open(const std::string& dataSource) {
        Connection connection;
        connection.Open(connectionString(dataSource));
        return connection;
    }

    // A value read straight from the file, past the layer, by a handle of its own.
    static std::string readBack(const std::string& dataSource, const std::string& sql) {
        sqlite::Database db(hostPath(dataSource), sqlite::Database::Mode::ReadOnly);
        sqlite::Statement query(db, sql);
        if (!query.step()) return "<no row>";
        if (query.isNull(0)) return "<null>";
        return query.getText(0);
    }

    // The layer's time: a wait for a file another user holds passes only on this clock, so no
    // test sleeps.
    riapri::test::ManualEngineClock engineClock;

private:
    UseEngineClock usingEngineClock_{engineClock};
    static inline std::unique_ptr<riapri::test::TempDrive> drive_;
    static inline int counter_ = 0;
};

// The number of the error an action raises, or 0 when it raises none.
inline long errorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const riapri::Error& error) {
        return error.number();
    }
    return 0;
}

inline std::string errorTextOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const riapri::Error& error) {
        return error.description();
    }
    return {};
}

}  // namespace riapri::db::test
