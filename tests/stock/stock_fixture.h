#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <array>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "installation/installation.h"
#include "platform/db/connection.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"
#include "support/scripted_operator.h"
#include "support/sqlite_inspect.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri::test {

namespace stdfs = std::filesystem;

inline const std::string StockRoot = "C:\\Program Files (x86)\\Terval\\Struvia\\";

// The five depot totals of an article.
using DepotSums = std::array<double, 5>;

// One generated installation per test program, copied onto each test's drive: generating it
// (the workgroup account above all) costs more than the tests themselves.
struct GeneratedDrive {
    GeneratedDrive() {
        installation::Options options;
        options.driveC = root;
        options.installationRoot = StockRoot;
        options.articles = 14;
        options.movements = 160;
        made = installation::makeInstallation(options);
    }
    GeneratedDrive(const GeneratedDrive&) = delete;
    GeneratedDrive& operator=(const GeneratedDrive&) = delete;

    static const GeneratedDrive& get() {
        static const GeneratedDrive generated;
        return generated;
    }

    ScratchFolder folder{"riapri-stock"};
    const stdfs::path& root = folder.path();
    installation::Installation made;
};

// A generated company on a temporary drive C:, and the run context of a window over it.
class StockTest : public testing::Test {
protected:
    static constexpr int Company = 1;

    StockTest() {
        // The progress texts go to the event list only; no log file is open in these tests.
        ctx.options.log = false;
        copyGeneratedDrive();
        made = GeneratedDrive::get().made;
        const stdfs::path from = GeneratedDrive::get().root;
        for (stdfs::path* file : {&made.root, &made.dataFolder, &made.systemDatabase, &made.workgroupFile}) {
            *file = drive.root() / stdfs::relative(*file, from);
        }
        for (auto& archive : made.archives) archive = drive.root() / stdfs::relative(archive, from);
        ctx.rootPath = StockRoot;
        ctx.workgroupPath = layout::workgroupFile(true, "Programmi");
    }

    // The generated installation on the test's drive, as generated.
    void copyGeneratedDrive() {
        stdfs::copy(GeneratedDrive::get().root, drive.root(),
                    stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
    }

    const stdfs::path& closingArchive() const { return made.archives.front(); }
    stdfs::path openingArchive() const {
        return closingArchive().parent_path().parent_path() / std::to_string(test::TestYears.opening()) / "dati.mdb";
    }

    // The opening-year archive as the earlier steps of a run leave it: a copy of the closing
    // year's, its stock movements purged and the movement counter at `counter`.
    void prepareOpeningArchive(long long counter = 0) {
        stdfs::create_directories(openingArchive().parent_path());
        stdfs::copy_file(closingArchive(), openingArchive(), stdfs::copy_options::overwrite_existing);
        execute(openingArchive(),
                "delete from MOV_MAG; update CONTATORI set Progr_Mov_Mag = " + std::to_string(counter) + ";");
    }

    db::Connection openArchive(int year) {
        db::Connection connection;
        connection.Open(layout::companyArchiveConnectionString(StockRoot, Company, year, ctx.workgroupPath));
        return connection;
    }

    // The sums of every article's movements per depot code 01 to 05, joined on the code by the
    // database itself; articles without movements are absent.
    static std::map<std::string, DepotSums> movementSums(const stdfs::path& archive) {
        std::map<std::string, DepotSums> sums;
        const auto rows = queryRows(archive,
                                    "select a.CodArt, m.Dep, sum(m.Qta) from ANAG_ART a join MOV_MAG m "
                                    "on m.CodArt = a.CodArt group by a.CodArt, m.Dep");
        for (const auto& row : rows) {
            static const std::array<std::string, 5> codes{"01", "02", "03", "04", "05"};
            for (std::size_t d = 0; d < codes.size(); ++d) {
                if (row[1] == codes[d]) sums[row[0]][d] = std::stod(row[2]);
            }
        }
        return sums;
    }

    // Every article's stored stock columns, by code.
    static std::map<std::string, DepotSums> storedStock(const stdfs::path& archive) {
        std::map<std::string, DepotSums> stock;
        const auto rows = queryRows(archive,
                                    "select CodArt, ifnull(Giacenza1,0), ifnull(Giacenza2,0), ifnull(Giacenza3,0), "
                                    "ifnull(Giacenza4,0), ifnull(Giacenza5,0) from ANAG_ART");
        for (const auto& row : rows) {
            for (std::size_t d = 0; d < 5; ++d) stock[row[0]][d] = std::stod(row[d + 1]);
        }
        return stock;
    }

    TempDrive drive;
    ScriptedOperator ui;
    FixedClock clock;
    RunContext ctx{ui, clock, test::TestYears};
    installation::Installation made;
};

}  // namespace riapri::test
