// A user of the suite still at work in an archive, for the tests: a second process that commits
// batches of rows into it in a loop, each batch in one transaction with a row counting it, so a
// copy can be checked to hold every batch wholly or not at all.
//
//   archive-writer FILE JOURNAL_MODE ROWS [--fill N]  commits until SIGTERM, then ends; --fill
//                                                     first commits one batch of N rows, so that
//                                                     the file is large enough to take a while
//                                                     to copy
//   archive-writer FILE JOURNAL_MODE ROWS --hold S    one batch in an exclusive transaction held
//                                                     S seconds before its commit
//   archive-writer FILE JOURNAL_MODE ROWS --read S    a read transaction held S seconds (a user
//                                                     looking at the archive), then one batch
//
// It prints "committed" after its first commit, "holding" once the held lock is taken, and ends
// with status 0 when every commit succeeded, else 1 with the engine's message.
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int) { stopAsked = 1; }

void run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "archive-writer: %s: %s\n", sql.substr(0, 60).c_str(), message ? message : "?");
        std::exit(1);
    }
}

void say(const char* word) {
    std::printf("%s\n", word);
    std::fflush(stdout);
}

// One batch: its rows and the row that counts them, inside the transaction already begun.
void writeBatch(sqlite3* db, int rows) {
    run(db, "INSERT INTO WRITER_BATCHES(batch, rows) SELECT coalesce(max(batch), 0) + 1, " + std::to_string(rows) +
                " FROM WRITER_BATCHES");
    run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                ") INSERT INTO WRITER_ROWS(batch, n, payload) SELECT (SELECT max(batch) FROM WRITER_BATCHES), i, "
                "hex(randomblob(60)) FROM n");
    // Rows of earlier batches change too, so pages all over the file are rewritten.
    run(db, "UPDATE WRITER_ROWS SET payload = hex(randomblob(60)) WHERE rowid % 97 = abs(random()) % 97");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string option = argc == 6 ? argv[4] : "";
    if (argc != 4 && option != "--hold" && option != "--fill" && option != "--read") {
        std::fprintf(stderr, "usage: archive-writer FILE JOURNAL_MODE ROWS [--fill N | --hold S | --read S]\n");
        return 2;
    }
    std::signal(SIGTERM, askStop);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        std::fprintf(stderr, "archive-writer: cannot open %s\n", argv[1]);
        return 1;
    }
    sqlite3_busy_timeout(db, 120000);
    run(db, std::string("PRAGMA journal_mode=") + argv[2]);
    run(db,
        "CREATE TABLE IF NOT EXISTS WRITER_BATCHES(batch INTEGER PRIMARY KEY, rows INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS WRITER_ROWS(batch INTEGER NOT NULL, n INTEGER NOT NULL, payload TEXT)");
    const int rows = std::atoi(argv[3]);
    if (option == "--read") {
        run(db, "BEGIN; SELECT count(*) FROM WRITER_BATCHES");
        say("reading");
        ::sleep(static_cast<unsigned>(std::atoi(argv[5])));
        run(db, "COMMIT");
        run(db, "BEGIN IMMEDIATE");
        writeBatch(db, rows);
        run(db, "COMMIT");
        say("committed");
    } else if (option == "--hold") {
        run(db, "BEGIN EXCLUSIVE");
        writeBatch(db, rows);
        say("holding");
        ::sleep(static_cast<unsigned>(std::atoi(argv[5])));
        run(db, "COMMIT");
        say("committed");
    } else {
        bool first = true;
        if (option == "--fill") {
            run(db, "BEGIN IMMEDIATE");
            writeBatch(db, std::atoi(argv[5]));
            run(db, "COMMIT");
        }
        while (!stopAsked) {
            run(db, "BEGIN IMMEDIATE");
            writeBatch(db, rows);
            run(db, "COMMIT");
            if (first) say("committed");
            first = false;
            ::usleep(2000);  // room for the program's own writes
        }
    }
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
