/*
 * Keeps a workgroup file of accounts in SQLite, one row per name (matched without case) with a
 * libsodium password hash. createWorkgroupFile replaces the file and stores the first account;
 * verifyAccount looks up the name and checks the password against the stored hash. Accounts that
 * pass are remembered in a process-wide set of keyed digests of file path, modification time,
 * folded name and password, so later checks of the same account skip the slow hash until the file
 * changes.
 */
#include "platform/db/workgroup.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/db/detail/errors.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/exception.h"
#include "platform/sqlite/statement.h"
#include "platform/text/ascii.h"

namespace riapri::db {

namespace {

constexpr const char* kMissingWorkgroup =
    "Cannot start your application. The workgroup information file is missing or opened exclusively by another "
    "user.";

void initSodium() {
    if (sodium_init() < 0) detail::raiseEngineFailure("The password library could not start.");
}

std::string hashPassword(const std::string& password) {
    initSodium();
    // The stored hash string holds its salt and parameters, so verification needs no other
    // columns.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        detail::raiseEngineFailure("Not enough memory to store the account.");
    }
    return hash;
}

// Accounts proven in this process, so that the slow password check runs once per account and
// workgroup file. Only a keyed digest is kept, never the password: the key is random for every
// process.
class VerifiedAccounts {
public:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;

    VerifiedAccounts() {
        initSodium();
        // A fresh random key per process, so digests mean nothing outside it.
        crypto_generichash_keygen(key_.data());
    }

    Digest digest(const std::string& workgroup, long long modified, const std::string& user,
                  const std::string& password) const {
        crypto_generichash_state state;
        crypto_generichash_init(&state, key_.data(), key_.size(), crypto_generichash_BYTES);
        // Each field goes in behind its length: (ab, c) and (a, bc) give different inputs.
        auto add = [&state](const void* data, std::size_t size) {
            // The length first, so that no two different tuples give the same input.
            const unsigned long long length = size;
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
            crypto_generichash_update(&state, static_cast<const unsigned char*>(data), size);
        };
        add(workgroup.data(), workgroup.size());
        // The file's modification time is in the digest, so any change to the file makes earlier
        // entries miss.
        add(&modified, sizeof modified);
        std::string foldedUser = user;
        // The name is lowercased to match the table's NOCASE name column, so Admin and admin share
        // one entry.
        for (char& c : foldedUser) c = text::lowerAscii(c);
        add(foldedUser.data(), foldedUser.size());
        add(password.data(), password.size());
        Digest out{};
        crypto_generichash_final(&state, out.data(), out.size());
        // Wipes the hashing state, which held the password.
        sodium_memzero(&state, sizeof state);
        return out;
    }

    bool contains(const Digest& d) {
        std::lock_guard lock(mutex_);
        return known_.count(d) != 0;
    }
    void add(const Digest& d) {
        std::lock_guard lock(mutex_);
        known_.insert(d);
    }

private:
    std::array<unsigned char, crypto_generichash_KEYBYTES> key_{};
    std::mutex mutex_;
    std::set<Digest> known_;
};

VerifiedAccounts& verifiedAccounts() {
    // Built once, on first use, with one random key for the whole process.
    static VerifiedAccounts accounts;
    return accounts;
}

[[noreturn]] void raiseLoginFailed() { throw Error(errc::LoginFailed, "Not a valid account name or password."); }

void insertAccount(sqlite::Database& db, const std::string& user, const std::string& password) {
    // A second account under the same name, in any case, replaces the first.
    sqlite::Statement insert(db, "INSERT OR REPLACE INTO accounts (name, password_hash) VALUES (?, ?)");
    insert.bind(1, user);
    insert.bind(2, hashPassword(password));
    insert.run();
}

}  // namespace

void createWorkgroupFile(const std::filesystem::path& file, const std::string& user, const std::string& password) {
    std::error_code ignored;
    // Any old file is removed first, errors ignored, so Create starts empty.
    std::filesystem::remove(file, ignored);
    try {
        sqlite::Database db(file, sqlite::Database::Mode::Create);
        db.exec("CREATE TABLE accounts (name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, password_hash TEXT NOT NULL)");
        insertAccount(db, user, password);
    } catch (const sqlite::Exception& failure) {
        detail::raiseEngineFailure(failure.what());
    }
}

void verifyAccount(const std::filesystem::path& file, const std::string& user, const std::string& password) {
    std::error_code error;
    // A missing or non-regular file raises the missing-workgroup message.
    if (!std::filesystem::is_regular_file(file, error)) detail::raiseEngineFailure(kMissingWorkgroup);
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error) detail::raiseEngineFailure(kMissingWorkgroup);
    // Different spellings of one path share one cache entry.
    const auto canonical = std::filesystem::weakly_canonical(file, error).string();

    auto& accounts = verifiedAccounts();
    const auto digest =
        accounts.digest(canonical, static_cast<long long>(modified.time_since_epoch().count()), user, password);
    // A cached account skips opening the file and the slow hash check.
    if (accounts.contains(digest)) return;

    std::string storedHash;
    try {
        sqlite::Database db(file, sqlite::Database::Mode::ReadOnly);
        sqlite::Statement query(db, "SELECT password_hash FROM accounts WHERE name = ?");
        query.bind(1, user);
        // Unknown names and wrong passwords raise the same login failure; it is not an SQLite
        // exception, so the catch below passes it on.
        if (!query.step()) raiseLoginFailed();
        storedHash = query.getText(0);
    } catch (const sqlite::Exception&) {
        // Not an SQLite file, or one without accounts: not a workgroup file.
        detail::raiseEngineFailure(kMissingWorkgroup);
    }
    initSodium();
    if (crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) != 0) raiseLoginFailed();
    // Recorded only after a successful check, so failed attempts are never cached.
    accounts.add(digest);
}

}  // namespace riapri::db
