/*
 * Sets a company's year folder aside by one rename inside the company folder, to a name
 * CompanyFolder::freeName picks from layout::setAsideYearName, and flushes the folder before
 * handing back the Windows path. setFailedOpeningAside uses it for a failed opening and turns the
 * result into the sentence shown to the operator.
 */
#include "archive/opening_set_aside.h"

#include "archive/company_folder.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/test_stop.h"
#include "run/layout.h"

namespace riapri::archive {

std::string setAsideYearFolder(std::string_view rootPath, int n, int year, std::string_view word,
                               const DateTime& when) {
    const CompanyFolder company(rootPath, n);
    const std::string yearName = std::to_string(year);
    if (!company.holdsFolder(yearName)) {
        // The name may be held by something that is not a folder; that case and an absent name are
        // reported differently, and both stop before the rename.
        const char* why = company.holds(yearName) ? " is not a folder (a link?); nothing was set aside"
                                                  : " does not exist; nothing was set aside";
        throw Error(errc::PathFileAccessError, "Path/File access error: " + (company.host() / yearName).string() + why);
    }
    const std::string name = company.freeName(layout::setAsideYearName(word, year, when));
    testStopPoint("year-before-set-aside", n);
    company.rename(yearName, name);
    // Flushing the company folder makes the rename durable before the path is returned.
    company.sync();
    testStopPoint("year-set-aside", n);
    return company.windowsPath() + "\\" + name;
}

std::string setFailedOpeningAside(std::string_view rootPath, int n, int openingYear, const DateTime& when) {
    try {
        const std::string aside = setAsideYearFolder(rootPath, n, openingYear, layout::FailedYearWord, when);
        return "the " + std::to_string(openingYear) + " folder made for company " + std::to_string(n) +
               " was set aside whole as " + aside + " (nothing deleted; no run takes it for a year)";
    } catch (const std::exception&) {
        // Any failure gives empty text, including the Error raised for a missing year folder, so
        // callers read empty as nothing set aside.
        return {};
    }
}

}  // namespace riapri::archive
