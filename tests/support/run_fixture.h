#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installation/installation.h"
#include "run/run_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri::test {

// A generated installation on a temporary drive, the window's run context over a scripted
// operator, and the host paths of what a run reads and makes.
class RunFixture : public testing::Test {
protected:
    RunFixture() { ctx.programFilesName = "Programmi"; }

    void install(const std::vector<int>& companies, int articles = 24, int movements = 160) {
        options.driveC = drive.root();
        options.companies = companies;
        options.articles = articles;
        options.movements = movements;
        made = installation::makeInstallation(options);
    }

    std::filesystem::path companyFolder(int n) const {
        return made.dataFolder / "esercizi" / ("Azienda_" + std::to_string(n));
    }
    std::filesystem::path closingArchive(int n) const {
        return companyFolder(n) / std::to_string(test::TestYears.closing) / "dati.mdb";
    }
    std::filesystem::path openingArchive(int n) const {
        return companyFolder(n) / std::to_string(test::TestYears.opening()) / "dati.mdb";
    }
    std::filesystem::path logFile() const {
        return made.dataFolder / "Tmp" / ("log_Riapertura_" + std::to_string(test::TestYears.opening()) + ".txt");
    }
    std::filesystem::path safetyCopy() const {
        return made.root / ("Copia_dati_0503" + std::to_string(test::TestYears.opening()));
    }

    TempDrive drive;
    ScriptedOperator ui;
    FixedClock clock{DateTime{test::TestYears.opening(), 3, 5, 10, 30, 15, false}};
    RunContext ctx{ui, clock, test::TestYears};
    // What the operator chose for the run, as the window's controls or the console's flags give it.
    RunOptions chosen;
    installation::Options options;
    installation::Installation made;
};

}  // namespace riapri::test
