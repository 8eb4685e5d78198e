/*
 * Composes the texts with which failures reach the operator. add and addSubject append " -
 * subject" parts to a description, skipping any part that is empty or already present. lookedFor
 * and the drive C helpers build subjects from Windows paths and the host paths they resolve to;
 * the drive C hint is added only when a C: path is missing. reportError formats and shows the
 * message and names the company set by CompanyAtWork. CompanyAtWork puts back the previous company
 * when it ends, so nested scopes report the right company.
 */
#include "run/error_report.h"

#include <algorithm>
#include <string>

#include "platform/error_codes.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

constexpr std::string_view Separator = " - ";

// Skipping text already in the description keeps nested withSubject calls from repeating a
// subject. For example, "disk full" plus "folder X" gives "disk full - folder X", and adding
// "folder X" again changes nothing.
void add(std::string& description, std::string_view more) {
    if (more.empty() || description.find(more) != std::string::npos) return;
    description.append(Separator).append(more);
}

}  // namespace

Error addSubject(const std::exception& failure, std::string_view subject) {
    // A plain std::exception keeps its what() text under errc::EngineFailure. A riapri::Error
    // keeps its own number and description.
    long number = errc::EngineFailure;
    std::string description = failure.what();
    if (const auto* error = dynamic_cast<const Error*>(&failure)) {
        number = error->number();
        description = error->description();
    }
    add(description, subject);
    return Error(number, std::move(description));
}

std::string lookedFor(std::string_view what, std::string_view windowsPath) {
    std::string subject(what);
    subject.append(" ").append(windowsPath);
    try {
        // When resolve gives no host path, the subject is just the kind of item and its Windows
        // path.
        if (const auto host = fs::resolve(windowsPath)) subject.append(" looked for at ").append(host->string());
    } catch (const Error&) {
        // A drive that nothing maps: the path alone says what was looked for.
    }
    return subject;
}

namespace {

// A path of drive C: that cannot be found there; a path it cannot tell counts as missing.
bool missingOnDriveC(std::string_view windowsPath) {
    // Only paths that start with "C:" or "c:" can trigger the hint; any other drive returns false.
    if (windowsPath.size() < 2 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath[1] != ':') {
        return false;
    }
    try {
        return !fs::directoryLookup(windowsPath);
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

std::string driveCSetting() {
    const auto& drives = fs::pathMap().drives;
    const auto driveC = drives.find('C');
    // With no folder mapped for 'C', the text ends "now none".
    return "; RIAPRI_DRIVE_C chooses the folder standing for drive C:, now " +
           (driveC == drives.end() ? std::string("none") : driveC->second.string());
}

std::string driveCSettingWhereMissing(std::initializer_list<std::string_view> windowsPaths) {
    // Returns empty when every listed path is on another drive or is found on C:.
    if (std::none_of(windowsPaths.begin(), windowsPaths.end(), missingOnDriveC)) return {};
    return driveCSetting();
}

std::string systemDatabaseSubject() {
    return lookedFor("system database", layout::SystemDatabase) + ", " +
           lookedFor("workgroup file", layout::SystemWorkgroup) +
           driveCSettingWhereMissing({layout::SystemDatabase, layout::SystemWorkgroup});
}

std::string explainedDescription(const Error& error) {
    std::string description = error.description();
    if (error.number() == errc::LoginFailed) {
        add(description, "the password of the suite's database user is the setting RIAPRI_DB_PASSWORD");
    }
    return description;
}

std::string noClosingArchive(std::string_view rootPath, int closingYear) {
    return "no company has an archive of the closing year " + std::to_string(closingYear) + " (" +
           lookedFor("archive", layout::companyArchivePath(rootPath, 1, closingYear)) +
           ", and so for Azienda_2 to Azienda_10); the setting RIAPRI_CLOSING_YEAR chooses the year to close";
}

std::string reportError(RunContext& ctx, std::string_view procedure, const std::exception& failure) {
    // With an empty subject, add appends nothing, so this call only turns the failure into an
    // Error with a number.
    const Error error = addSubject(failure, {});
    std::string description = explainedDescription(error);
    // A companyAtWork of zero or less means no company's work is going on, so no company is named.
    if (ctx.companyAtWork > 0) add(description, "company " + std::to_string(ctx.companyAtWork));
    const std::string text = "Error " + std::to_string(error.number()) + " (" + description + ") in procedure " +
                             std::string(procedure) + " of Form frmRiapri";
    // The box is shown before the text is returned, and its answer is ignored.
    ctx.ui.messageBox(text, MessageStyle::Ok, "");
    return text;
}

// Keeps the outer company so that the destructor can put it back when this scope ends.
CompanyAtWork::CompanyAtWork(RunContext& ctx, int companyNumber) : ctx_(ctx), previous_(ctx.companyAtWork) {
    ctx_.companyAtWork = companyNumber;
}

CompanyAtWork::~CompanyAtWork() { ctx_.companyAtWork = previous_; }

}  // namespace riapri
