#include "support/archive_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/text/vb_text.h"
#include "support/file_bytes.h"
#include "support/sqlite_inspect.h"

namespace riapri::test {

namespace {

// Columns that hold the time of day a run wrote a row: they differ from run to run.
bool isTimeOfDay(const std::string& column) {
    // Lowered first, so "OraMov" and "ORAMOV" are both left out.
    const std::string lowered = text::LCase(column);
    return lowered == "oramov" || lowered == "eseguita";
}

}  // namespace

std::string contentsOf(const std::filesystem::path& database) {
    std::string out;
    for (const auto& table :
         queryRows(database, "SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        out += table[1] + "\n";
        std::string columns;
        for (const auto& column : queryRows(database, "SELECT name FROM pragma_table_info('" + table[0] + "')")) {
            if (isTimeOfDay(column[0])) continue;
            columns += (columns.empty() ? "\"" : ", \"") + column[0] + "\"";
        }
        std::string order;
        // One more column than commas, so three kept columns "a", "b", "c" give two commas and
        // "ORDER BY 1, 2, 3", sorting on column positions rather than names.
        const std::size_t count = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), ',')) + 1;
        for (std::size_t i = 1; i <= count; ++i) order += (i == 1 ? "" : ", ") + std::to_string(i);
        for (const auto& row :
             queryRows(database, "SELECT " + columns + " FROM \"" + table[0] + "\" ORDER BY " + order)) {
            // Each cell is followed by "|", so an empty cell still leaves its separator.
            for (const auto& cell : row) out += cell + "|";
            out += "\n";
        }
    }
    return out;
}

std::string companiesState(const std::filesystem::path& dataFolder) {
    std::string out;
    // The set sorts the paths, so the text does not depend on the order the directory is listed
    // in.
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder / "esercizi")) {
        if (entry.is_regular_file()) files.insert(entry.path());
    }
    for (const auto& file : files) {
        out += "== " + std::filesystem::relative(file, dataFolder).generic_string() + "\n";
        if (file.extension() == ".mdb") {
            // EXPECT rather than ASSERT: a damaged archive fails the test but its contents are
            // still dumped.
            EXPECT_EQ(queryRows(file, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}))
                << file;
            out += contentsOf(file);
        } else {
            out += riapri::test::fileBytes(file) + "\n";
        }
    }
    return out;
}

}  // namespace riapri::test
