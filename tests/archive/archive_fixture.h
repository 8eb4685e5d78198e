#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "installation/installation.h"
#include "platform/sqlite/database.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/temp_drive.h"
#include "support/test_years.h"

namespace riapri::test {

namespace stdfs = std::filesystem;

// The Windows form of the installation root every archive test uses.
inline const std::string Root = "C:\\Program Files (x86)\\Terval\\Struvia\\";

inline void writeBytes(const stdfs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every entry under a folder: relative path -> file bytes, or "<folder>" for a folder.
using Tree = std::map<std::string, std::string>;

inline Tree snapshot(const stdfs::path& folder) {
    Tree tree;
    for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
        const std::string name = stdfs::relative(entry.path(), folder).generic_string();
        tree[name] = entry.is_directory() ? std::string("<folder>") : riapri::test::fileBytes(entry.path());
    }
    return tree;
}

// The names that are missing on one side or differ in content; empty when the trees are equal.
inline std::vector<std::string> treeDifferences(const Tree& expected, const Tree& actual) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            names.push_back("missing: " + name);
        } else if (found->second != bytes) {
            names.push_back("differs: " + name);
        }
    }
    for (const auto& [name, bytes] : actual) {
        if (!expected.contains(name)) names.push_back("extra: " + name);
    }
    return names;
}

// A generated installation on a temporary drive C:, and the run context of a window over it.
class ArchiveTest : public testing::Test {
protected:
    ArchiveTest() {
        // The progress texts go to the event list only; no log file is open in these tests.
        ctx.options.log = false;
    }

    void install(const std::vector<int>& companies) {
        installation::Options options;
        options.driveC = drive.root();
        options.installationRoot = Root;
        options.companies = companies;
        options.articles = installation::MinimumArticles;
        options.movements = installation::MinimumMovements;
        made = installation::makeInstallation(options);
        ctx.rootPath = Root;
        ctx.workgroupPath = layout::workgroupFile(true, "Programmi");
    }

    // Host folders of a company: the folder holding its years, and one year's folder.
    stdfs::path companyFolder(int n) const { return made.dataFolder / "esercizi" / ("Azienda_" + std::to_string(n)); }
    stdfs::path yearFolder(int n, int year) const { return companyFolder(n) / std::to_string(year); }

    TempDrive drive;
    ScriptedOperator ui;
    FixedClock clock;
    RunContext ctx{ui, clock, test::TestYears};
    installation::Installation made;
};

}  // namespace riapri::test
