#include "installation.h"

#include <fstream>

#include "host_folders.h"
#include "installation/closing_year.h"
#include "option_checks.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "run/settings.h"

namespace riapri::installation {

namespace {

// The fixed place of the system database and the workgroup file, whatever the root.
constexpr std::string_view SystemFolder = "Program Files (x86)\\Terval\\Struvia\\Dati\\system";

// Printer settings of the year folder: a file beside the archive, so that folder copies are
// seen to carry more than dati.mdb.
constexpr std::string_view PrintSettings = "[Stampe]\r\nStampante=Predefinita\r\nModulo=A4\r\nCopie=1\r\n";

void writePrintSettings(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << PrintSettings;
    out.close();
    if (!out) throw Error(errc::PathFileAccessError, "Cannot write " + file.string());
}

}  // namespace

Installation makeInstallation(const Options& options) {
    checkOptions(options);
    Installation made;
    try {
        // The system folder first: with the default root, the data folder is its "Dati".
        const std::filesystem::path systemFolder = makeFolders(options.driveC, SystemFolder);
        made.systemDatabase = systemFolder / "zeta.mdb";
        made.workgroupFile = systemFolder / "System.mdw";
        made.root = makeFolders(options.driveC, afterDriveC(options.installationRoot));
        made.dataFolder = makeFolders(made.root, "dati");

        createSystemDatabase(made.systemDatabase,
                             options.percorso.empty() ? options.installationRoot : options.percorso);
        createWorkgroup(made.workgroupFile, options.user,
                        options.password.empty() ? databasePassword() : options.password);

        for (int number : options.companies) {
            const std::filesystem::path yearFolder = makeFolders(
                made.dataFolder, "esercizi\\Azienda_" + std::to_string(number) + "\\" + std::to_string(closingYear()));
            const std::filesystem::path archive = yearFolder / "dati.mdb";
            createCompanyArchive(archive, {number, options.articles, options.movements, options.seed, options.documents,
                                           options.dueDates});
            writePrintSettings(yearFolder / "stampe.cfg");
            made.archives.push_back(archive);
            // Older years only add to what the safety copy carries: the run never opens them.
            for (int older = 1; older <= options.olderYears; ++older) {
                std::filesystem::copy(
                    yearFolder, yearFolder.parent_path() / std::to_string(closingYear() - older),
                    std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
            }
        }
    } catch (const std::filesystem::filesystem_error& e) {
        throw Error(errc::PathFileAccessError, std::string("Cannot make the installation: ") + e.what());
    }
    return made;
}

}  // namespace riapri::installation
