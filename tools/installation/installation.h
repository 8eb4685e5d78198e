#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Builds a complete installation of the suite under a folder standing for drive C:, for the
// sample run, the tests and the benchmarks. The same options and seed give the same bytes of data.
namespace riapri::installation {

struct Options {
    std::filesystem::path driveC;  // host folder standing for C:
    // The installation root as a Windows path ending with a backslash; the company archives go
    // under it. The system database and the workgroup file always go to their fixed places.
    std::string installationRoot = "C:\\Program Files (x86)\\Terval\\Struvia\\";
    // The value of system.Percorso; empty means the installation root.
    std::string percorso;
    std::vector<int> companies{1};
    int articles = 40;          // per company
    int movements = 400;        // stock movements per company
    std::uint64_t seed = 1;
    std::string user = "Operatore";
    std::string password;       // empty: the setting RIAPRI_DB_PASSWORD or its default
};

void makeInstallation(const Options& options);

// The pieces, for tests that need one on its own. Paths are host paths.
void createSystemDatabase(const std::filesystem::path& file, const std::string& percorso);
void createWorkgroup(const std::filesystem::path& file, const std::string& user, const std::string& password);

struct CompanyOptions {
    int number = 1;
    int articles = 40;
    int movements = 400;
    std::uint64_t seed = 1;
};
void createCompanyArchive(const std::filesystem::path& file, const CompanyOptions& options);

}  // namespace riapri::installation
