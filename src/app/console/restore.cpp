#include "app/console/restore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/console/company_restore.h"
#include "app/console/copy_check.h"
#include "app/console/folder_exchange.h"
#include "app/console/installation_place.h"
#include "app/console/terminal_answer.h"
#include "archive/held_archives.h"
#include "archive/safety_copy.h"
#include "archive/year_folder_swap.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/installation_lock.h"
#include "run/layout.h"
#include "run/translation.h"

namespace riapri {

namespace {

constexpr int Restored = 0;
constexpr int Failed = 1;
constexpr int CannotStart = 2;

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A safety copy's name: the prefix, eight digits of the date, and "_n" for a later copy of the day.
bool copyName(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size() + 8 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    if (!allDigits(rest.substr(0, 8))) return false;
    return rest.size() == 8 || (rest[8] == '_' && allDigits(rest.substr(9)));
}

struct CopyFacts {
    std::string name;
    std::filesystem::path folder;
    std::time_t made = 0;
    std::uintmax_t bytes = 0;
    std::vector<int> openedCompanies;  // companies whose opening-year archive the copy holds
    std::string notWhole;              // why the folder is not a whole copy; empty when it is
};

std::uintmax_t treeBytes(const std::filesystem::path& folder) {
    std::uintmax_t bytes = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) bytes += it->file_size(ignored);
    }
    return bytes;
}

std::vector<CopyFacts> listCopies(const InstallationPlace& place, const FiscalYears& years) {
    std::vector<CopyFacts> copies;
    for (const auto& entry : std::filesystem::directory_iterator(place.besideData)) {
        const std::string name = entry.path().filename().string();
        if (!copyName(name, place.copyPrefix) || !entry.is_directory() || entry.is_symlink()) continue;
        CopyFacts facts;
        facts.name = name;
        facts.folder = entry.path();
        struct stat status {};
        // The copy gives its folders the times of the originals; the change time is when it was made.
        if (::stat(entry.path().c_str(), &status) == 0) facts.made = status.st_ctime;
        facts.bytes = treeBytes(entry.path());
        for (int n = 1; n <= 10; ++n) {
            const std::string archive = layout::companyArchivePathIn(place.root + name, n, years.opening());
            if (fs::fileExists(archive)) facts.openedCompanies.push_back(n);
        }
        facts.notWhole = notWholeCopy(place, name, years.closing);
        copies.push_back(std::move(facts));
    }
    std::sort(copies.begin(), copies.end(), [](const CopyFacts& a, const CopyFacts& b) {
        return a.made != b.made ? a.made < b.made : a.name < b.name;
    });
    return copies;
}

std::string when(std::time_t time) {
    char text[32];
    std::tm local{};
    localtime_r(&time, &local);
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

std::string size(std::uintmax_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// "Annullata_2024_05032024_101500" as "05/03/2024 10:15:00": when the year was set aside, from
// its name; empty when the name is not in that form.
std::string setAsideWhen(const std::string& name, std::string_view word) {
    const std::size_t at = word.size() + 6;  // word, "_", the year, "_"
    const auto digits = [&name](std::size_t from, std::size_t count) {
        return name.substr(from, count).find_first_not_of("0123456789") == std::string::npos;
    };
    if (name.size() != at + 15 || name[at + 8] != '_' || !digits(at, 8) || !digits(at + 9, 6)) return {};
    return name.substr(at, 2) + "/" + name.substr(at + 2, 2) + "/" + name.substr(at + 4, 4) + " " +
           name.substr(at + 9, 2) + ":" + name.substr(at + 11, 2) + ":" + name.substr(at + 13, 2);
}

// The year folders set aside inside the company folders (an undone opening, a closing year
// replaced by a company restore), with the date of each: never deleted, they stay until the
// office removes them.
void printSetAside(const InstallationPlace& place, std::ostream& out) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 10; ++n) {
        const auto folder = fs::resolve(layout::companyFolder(place.root, n));
        std::error_code failure;
        if (!folder || !std::filesystem::is_directory(*folder, failure)) continue;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(*folder, failure)) {
            const std::string name = entry.path().filename().string();
            for (const std::string_view word : {layout::UndoneYearWord, layout::ReplacedYearWord}) {
                if (name.starts_with(std::string(word) + "_") && entry.is_directory(failure)) {
                    const std::string made = setAsideWhen(name, word);
                    names.push_back("  " + layout::companyFolderName(n) + "\\" + name +
                                    (made.empty() ? std::string() : "  " + translated("set aside {1}", {made})));
                }
            }
        }
        std::sort(names.begin(), names.end());
        lines.insert(lines.end(), names.begin(), names.end());
    }
    if (lines.empty()) return;
    out << translated("Year folders set aside in the company folders (undone openings, replaced years):") << "\n";
    for (const std::string& line : lines) out << line << "\n";
}

void printCopies(const InstallationPlace& place, const FiscalYears& years, std::ostream& out) {
    const auto copies = listCopies(place, years);
    if (copies.empty()) {
        out << translated("No safety copy in {1}", {place.besideData.string()}) << "\n";
        return;
    }
    out << translated("Safety copies in {1} (oldest first):", {place.besideData.string()}) << "\n";
    for (const CopyFacts& copy : copies) {
        out << "  " << copy.name << "  " << translated("made {1}", {when(copy.made)}) << "  " << size(copy.bytes)
            << "  ";
        if (!copy.notWhole.empty()) {
            out << translated("not offered, not a whole copy: {1}", {copy.notWhole}) << "\n";
        } else if (copy.openedCompanies.empty()) {
            out << translated("no {1} archive (made before any opening)", {std::to_string(years.opening())}) << "\n";
        } else {
            out << translated("{1} archives of companies", {std::to_string(years.opening())});
            for (const int n : copy.openedCompanies) out << ' ' << n;
            out << "\n";
        }
    }
    out << translated("Restore one with: riapri --restore <name>") << "\n";
    printSetAside(place, out);
}

bool confirmed(const std::string& copy, const std::string& safety, std::istream& in, std::ostream& out) {
    out << translated(
               "The data folder will be replaced by the safety copy {1}; its present content is saved first "
               "in {2}. Restore? [y/N] ",
               {copy, safety})
        << std::flush;
    return answeredYes(in);
}

void settlePending(const FolderExchange& exchange, std::ostream& out) {
    switch (exchange.settle()) {
        case FolderExchange::Settled::Finished:
            out << translated(
                       "An interrupted restore had already replaced the data folder; its leftovers were removed.")
                << "\n";
            break;
        case FolderExchange::Settled::Undone:
            out << translated("An interrupted restore had not replaced the data folder; its leftovers were removed.")
                << "\n";
            break;
        case FolderExchange::Settled::Nothing:
            break;
    }
}

// A restore stopped between the two renames that stand in for an exchange leaves the data folder
// set aside, and with it the system database by which the installation is found: it is put back
// first, under the installation's lock, as the next start of any restore would.
void putBackSetAsideDataFolder(std::ostream& out) {
    try {
        // ...\Dati\system\zeta.mdb: the data folder is two levels up.
        const std::string system(layout::SystemDatabase);
        const std::string data = system.substr(0, system.rfind('\\', system.rfind('\\') - 1));
        const auto aside = fs::resolve(data + FolderExchange::SetAsideSuffix);
        if (!aside || !std::filesystem::is_directory(std::filesystem::symlink_status(*aside))) return;
        const std::string asideName = aside->filename().string();
        const std::filesystem::path place =
            aside->parent_path() / asideName.substr(0, asideName.size() - std::strlen(FolderExchange::SetAsideSuffix));
        if (std::filesystem::exists(std::filesystem::symlink_status(place))) return;
        const InstallationLock lock(layout::lockFilePath(data.substr(0, data.rfind('\\') + 1)));
        if (lock.held()) settlePending(FolderExchange(place), out);
    } catch (const std::exception&) {
        // The installation is then not found, and the operator is told so.
    }
}

}  // namespace

int runRestore(const RestoreRequest& request, const Clock& clock, std::istream& in, bool terminal, std::ostream& out,
               std::ostream& err) {
    putBackSetAsideDataFolder(out);
    InstallationPlace place;
    try {
        place = locateInstallation(request.options, true);
    } catch (const Error& failure) {
        err << cannotFindInstallation(failure) << "\n";
        return CannotStart;
    }
    // No run or other restore may work on the data folder while this one clears or replaces it.
    // The lock lies beside the data folder, outside what a restore swaps, and is made when missing.
    std::optional<InstallationLock> lock;
    try {
        lock.emplace(layout::lockFilePath(place.root));
    } catch (const Error& failure) {
        err << (request.copy.empty()
                    ? translated("riapri: cannot take the installation's lock ({1})", {failure.description()})
                    : translated("riapri: cannot take the installation's lock ({1}); nothing was restored",
                                 {failure.description()}))
            << "\n";
        return Failed;
    }
    const bool alone = lock->held();
    const FolderExchange exchange(place.dataFolder);
    if (alone) {
        try {
            settlePending(exchange, out);
            // A restore of one company stopped among its renames: finished as its journal says.
            for (const int n : archive::settleYearFolderSwaps(place.root)) {
                out << translated("An interrupted restore of company {1} was completed.", {std::to_string(n)}) << "\n";
            }
            // Safety copies that a killed restore or run never finished.
            fs::removeUnfinishedCopies(place.besideData);
        } catch (const std::exception& failure) {
            err << translated("riapri: cannot clear an interrupted restore: {1}", {failure.what()}) << "\n";
            return CannotStart;
        }
    }
    try {
        requireDataFolder(place);
    } catch (const Error& failure) {
        err << translated("riapri: cannot find the installation: {1}", {failure.description()}) << "\n";
        return CannotStart;
    }
    if (!request.copy.empty() && std::filesystem::is_symlink(place.dataFolder)) {
        // The swap would replace the link, not the folder it leads to.
        err << translated(
                   "riapri: the data folder {1} is a symbolic link; a restore replaces only a folder. Nothing "
                   "was restored",
                   {place.dataFolder.string()})
            << "\n";
        return CannotStart;
    }
    if (request.copy.empty()) {
        printCopies(place, request.years, out);
        return Restored;
    }
    if (!alone) {
        err << translated("riapri: a run is in progress on this installation; nothing was restored") << "\n";
        return Failed;
    }

    const std::filesystem::path copy = place.besideData / request.copy;
    if (!copyName(request.copy, place.copyPrefix) ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(copy))) {
        err << translated("riapri: {1} is not a safety copy in {2} (riapri --restore lists them)",
                          {request.copy, place.besideData.string()})
            << "\n";
        return CannotStart;
    }
    if (!request.yes && !terminal) {
        err << translated("riapri: a restore must be confirmed: run it from a terminal, or add --yes") << "\n";
        return CannotStart;
    }
    if (const std::string why = notWholeCopy(place, request.copy, request.years.closing); !why.empty()) {
        err << translated("riapri: {1} is not a whole copy of the data folder ({2}); nothing was restored",
                          {request.copy, why})
            << "\n";
        return Failed;
    }
    try {
        if (const auto link = linkLeadingOut(copy, place.besideData); !link.empty()) {
            err << translated(
                       "riapri: the copy holds a link leading out of the installation ({1}); nothing was "
                       "restored",
                       {link.string()})
                << "\n";
            return Failed;
        }
    } catch (const std::exception& failure) {
        err << translated("riapri: cannot read the copy: {1}; nothing was restored", {failure.what()}) << "\n";
        return Failed;
    }

    if (request.company != 0) {
        return restoreCompany({place, request.copy, request.company, request.years}, request.yes, clock, in, out, err);
    }
    const std::string safety = freeSafetyCopyName(place.root, clock.now());
    if (!request.yes && !confirmed(request.copy, safety, in, out)) {
        out << translated("Nothing was restored.") << "\n";
        return Failed;
    }
    const fs::FileSystemObject fso;
    try {
        out << translated("Saving the data folder in {1}...", {safety}) << "\n";
        fs::copyFolderWhole(place.root + std::string(layout::DataFolder), place.root + safety, {}, copyRules());
    } catch (const Error& failure) {
        err << translated("riapri: the safety copy of the data folder failed ({1}); nothing was restored",
                          {failure.description()})
            << "\n";
        return Failed;
    }
    testStopPoint("saved");
    try {
        // No user's archive is taken from under them: each held until the data folder is replaced.
        archive::HeldArchives held = archive::holdArchivesBelow(place.root + std::string(layout::DataFolder));
        out << translated("Copying {1} beside the data folder...", {request.copy}) << "\n";
        exchange.makeStaging();
        fso.CopyFolder(place.root + request.copy, place.root + exchange.staging().filename().string(), {}, {},
                       copyRules());
        testStopPoint("staged");
        exchange.commit([&held] { held.clear(); });
    } catch (const std::exception& failure) {
        const Error* known = dynamic_cast<const Error*>(&failure);
        err << translated("riapri: the restore failed ({1}); the data folder is unchanged",
                          {known ? known->description() : std::string(failure.what())})
            << "\n";
        try {
            exchange.settle();
        } catch (const std::exception&) {
            // What is left beside the data folder is cleared at the next start.
        }
        return Failed;
    }
    out << translated("The data folder now holds exactly {1}; what it held before is in {2}.", {request.copy, safety})
        << "\n";
    return Restored;
}

}  // namespace riapri
