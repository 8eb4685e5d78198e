#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Builds a complete installation of the suite under a folder standing for drive C:, for the
// sample run, the tests and the benchmarks. The same options and seed give the same bytes of data.
// The tables and the sample data are described in docs/archive-format.md.
namespace riapri::installation {

// The fewest articles and movements that still hold every special case of the sample data.
inline constexpr int MinimumArticles = 8;
inline constexpr int MinimumMovements = 10;
inline constexpr int MinimumDueDates = 8;
inline constexpr int MaximumOlderYears = 5;

struct Options {
    std::filesystem::path driveC;  // host folder standing for C:
    // The installation root as a Windows path ending with a backslash; the company archives go
    // under it. The system database and the workgroup file always go to their fixed places.
    std::string installationRoot = "C:\\Program Files (x86)\\Terval\\Struvia\\";
    // The value of system.Percorso; empty means the installation root.
    std::string percorso;
    std::vector<int> companies{1};
    int articles = 40;    // per company
    int movements = 400;  // stock movements per company
    int documents = 3;    // headers per document table, each with two lines
    int dueDates = 8;     // due dates per company: the eight fixed ones, then more
    int olderYears = 0;   // year folders before the closing year, copies of its folder
    std::uint64_t seed = 1;
    std::string user = "Operatore";
    std::string password;  // empty: the setting RIAPRI_DB_PASSWORD or its default
};

// Host paths of what makeInstallation made.
struct Installation {
    std::filesystem::path root;                   // the installation root
    std::filesystem::path dataFolder;             // root/dati
    std::filesystem::path systemDatabase;         // .../Dati/system/zeta.mdb
    std::filesystem::path workgroupFile;          // .../Dati/system/System.mdw
    std::vector<std::filesystem::path> archives;  // closing-year dati.mdb, in the order of Options::companies
};

// Raises riapri::Error (InvalidArgument) naming the first bad option.
void checkOptions(const Options& options);

// Files that already exist are replaced.
Installation makeInstallation(const Options& options);

// The pieces, for tests that need one on its own. Paths are host paths; existing files are replaced.
void createSystemDatabase(const std::filesystem::path& file, const std::string& percorso);
void createWorkgroup(const std::filesystem::path& file, const std::string& user, const std::string& password);

struct CompanyOptions {
    int number = 1;
    int articles = 40;
    int movements = 400;
    std::uint64_t seed = 1;
    int documents = 3;
    int dueDates = 8;
};
void createCompanyArchive(const std::filesystem::path& file, const CompanyOptions& options);

}  // namespace riapri::installation
