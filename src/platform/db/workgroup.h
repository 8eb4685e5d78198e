#pragma once

#include <filesystem>
#include <string>

// The workgroup file (.mdw) holds the accounts that may open the suite's databases: an SQLite
// database with table accounts(name, password_hash), the hash made by libsodium's
// crypto_pwhash_str. User names match without regard to case, passwords exactly.
namespace riapri::db {

// Creates (or replaces) a workgroup file at a host path holding one account.
void createWorkgroupFile(const std::filesystem::path& file, const std::string& user, const std::string& password);

// Raises -2147217843 when the workgroup file does not accept the account; a missing file or one
// that is not a workgroup file raises -2147467259. The password check is slow by design, so an
// account once accepted is remembered for the life of the process (as a keyed digest, never the
// password itself) until the workgroup file changes. Any thread may call it: the accounts
// remembered are guarded by a mutex.
void verifyAccount(const std::filesystem::path& file, const std::string& user, const std::string& password);

}  // namespace riapri::db
