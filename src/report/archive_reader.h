#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sqlite/database.h"

namespace riapri::report {

// One archive opened read-only for plain SQL: nothing is written, no journal or lock file made.
class ArchiveReader {
public:
    explicit ArchiveReader(const std::filesystem::path& file);

    bool hasTable(std::string_view name);
    bool hasColumn(std::string_view table, std::string_view column);
    // The first column of the first row; 0 for no row or a null.
    double number(const std::string& sql);
    long long count(const std::string& sql) { return static_cast<long long>(number(sql)); }

    // Company n's name as the run reads it: the first row of AZIENDE for the company's folder
    // name. Where there is none, `name` is empty and `missing` says why, in the preview's words.
    struct CompanyName {
        std::string name;
        std::string missing;
    };
    CompanyName companyName(int n);
    sqlite::Database& database() { return db_; }

private:
    sqlite::Database db_;
};

}  // namespace riapri::report
