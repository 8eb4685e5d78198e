/*
 * Validates Options and CompanyOptions before anything is written, stopping at the first bad value
 * with an InvalidArgument error. The size and number checks are shared: checkOptions runs them on
 * its own fields, and checkCompanyOptions runs them for a single archive, which has no root, user
 * or older years to check.
 */
#include "option_checks.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::installation {

namespace {

[[noreturn]] void reject(const std::string& description) { throw Error(errc::InvalidArgument, description); }

// Only the literal prefix "C:\" is accepted, with the letter in either case; "C:/x" and "D:\x"
// fail.
bool onDriveC(std::string_view path) {
    return path.size() >= 3 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':' && path[2] == '\\';
}

// Splits on backslashes and reports any "." or ".." piece: "C:\a\..\" gives the pieces "C:", "a",
// ".." and "", and is refused.
bool climbs(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "." || piece == "..") return true;
        start = end + 1;
    }
    return false;
}

void checkSizes(int articles, int movements) {
    if (articles < MinimumArticles) {
        reject("articles must be at least " + std::to_string(MinimumArticles) + ", not " + std::to_string(articles));
    }
    if (movements < MinimumMovements) {
        reject("movements must be at least " + std::to_string(MinimumMovements) + ", not " + std::to_string(movements));
    }
}

void checkScale(int documents, int dueDates) {
    if (documents < 1) reject("documents must be at least 1, not " + std::to_string(documents));
    if (dueDates < MinimumDueDates) {
        reject("due dates must be at least " + std::to_string(MinimumDueDates) + ", not " + std::to_string(dueDates));
    }
}

void checkCompanyNumber(int number) {
    if (number < 1 || number > 10) reject("company numbers go from 1 to 10, not " + std::to_string(number));
}

}  // namespace

void checkOptions(const Options& options) {
    if (options.driveC.empty()) reject("the folder standing for drive C: is not given");
    const std::string& root = options.installationRoot;
    // Without the climbs test, a ".." piece would be resolved by makeFolders as the parent folder
    // and could lead outside the folder standing for C:.
    if (!onDriveC(root) || root.back() != '\\' || root.find('/') != std::string::npos || climbs(root)) {
        reject("the installation root \"" + root + "\" is not a Windows path on C: ending with a backslash");
    }
    for (std::size_t i = 0; i < options.companies.size(); ++i) {
        checkCompanyNumber(options.companies[i]);
        // Counts only the earlier entries, so {1, 3, 1} is refused at its second 1, and the
        // message names 1.
        if (std::count(options.companies.begin(), options.companies.begin() + static_cast<long>(i),
                       options.companies[i]) > 0) {
            reject("company " + std::to_string(options.companies[i]) + " is given twice");
        }
    }
    checkSizes(options.articles, options.movements);
    checkScale(options.documents, options.dueDates);
    if (options.olderYears < 0 || options.olderYears > MaximumOlderYears) {
        reject("older years go from 0 to " + std::to_string(MaximumOlderYears) + ", not " +
               std::to_string(options.olderYears));
    }
    if (options.user.empty()) reject("the database user is not given");
}

void checkCompanyOptions(const CompanyOptions& options) {
    checkCompanyNumber(options.number);
    checkSizes(options.articles, options.movements);
    checkScale(options.documents, options.dueDates);
}

// Drops the three characters of "C:\": the default root gives "Program Files
// (x86)\Terval\Struvia\". A string shorter than three would make substr throw, which is why the
// path must have passed checkOptions.
std::string_view afterDriveC(std::string_view windowsPath) { return windowsPath.substr(3); }

}  // namespace riapri::installation
