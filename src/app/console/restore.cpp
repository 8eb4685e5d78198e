/*
 * Console side of the restore. RestoreConsole is the Operator through which the restore drivers
 * talk and ask. runRestore takes one of three paths. With no copy named, it lists the sources.
 * With a copy but no company, it restores the whole data folder. With a company, it restores that
 * company and then prints its summary lines. exitStatus turns each driver result into a console
 * exit status.
 */
#include "app/console/restore.h"

#include <cstdio>
#include <ctime>
#include <istream>
#include <ostream>
#include <string>

#include "app/console/console_run.h"
#include "app/console/terminal_answer.h"
#include "app/driver/data_restore.h"
#include "app/driver/restore_sources.h"
#include "platform/clock.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/translation.h"

namespace riapri {

namespace {

// The restore's operator on the console: its texts as lines, failures on `err` after "riapri: ",
// the confirmation asked on the terminal.
class RestoreConsole : public Operator {
public:
    RestoreConsole(std::istream& in, std::ostream& out, std::ostream& err) : in_(in), out_(out), err_(err) {}

    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string&) override {
        // A yes/no box prints its question with "[y/N]" and flushes, so the prompt shows before
        // the read. Any line answeredYes does not accept, an empty one included, counts as No.
        switch (style) {
            case MessageStyle::OkExclamation:
                err_ << "riapri: " << text << "\n";
                return MessageAnswer::Ok;
            case MessageStyle::YesNoExclamation:
                out_ << text << " " << translated("[y/N] ") << std::flush;
                return answeredYes(in_) ? MessageAnswer::Yes : MessageAnswer::No;
            case MessageStyle::Ok:
            case MessageStyle::OkInformation:
                break;
        }
        out_ << text << "\n";
        return MessageAnswer::Ok;
    }
    void showProgressText(const std::string& text) override { out_ << text << "\n"; }
    void appendEvent(const std::string& entry) override { out_ << entry << "\n"; }
    // These window actions do nothing on the console.
    void setPointer(Pointer) override {}
    void yield() override {}
    void requestClose() override {}
    void endApplication() override {}

private:
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
};

// CannotStart, and any value outside the enum, fall through to the cannot-start status.
int exitStatus(RestoreResult result) {
    switch (result) {
        case RestoreResult::Done:
            return ConsoleSuccess;
        case RestoreResult::Failed:
            return ConsoleFailure;
        case RestoreResult::CannotStart:
            break;
    }
    return ConsoleCannotStart;
}

// Local time, as day/month/year hours:minutes:seconds; the 19 characters fit the 32-byte buffer.
std::string when(std::time_t time) {
    char text[32];
    std::tm local{};
    localtime_r(&time, &local);
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

std::string size(std::uintmax_t bytes) {
    char text[32];
    // Binary megabytes with one decimal: 1572864 bytes is 1572864 / 1048576 = 1.5 MB.
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// The year folders of an undone opening or of a replaced year, with the date of each; those of
// a failed opening stay out of this list, as they always have.
void printSetAside(const RestoreSources& sources, std::ostream& out) {
    bool headed = false;
    // The heading is printed only before the first folder shown, so a list holding only failed
    // openings prints nothing at all.
    for (const SetAsideSource& folder : sources.setAside) {
        if (folder.word == layout::FailedYearWord) continue;
        if (!headed) {
            out << translated("Year folders set aside in the company folders (undone openings, replaced years):")
                << "\n";
            headed = true;
        }
        out << "  " << layout::companyFolderName(folder.company) << "\\" << folder.name;
        if (!folder.setAsideAt.empty()) out << "  " << translated("set aside {1}", {folder.setAsideAt});
        out << "\n";
    }
}

void printSources(const RestoreSources& sources, const FiscalYears& years, std::ostream& out) {
    const std::string folder = sources.place.besideData.string();
    // The early return also skips printSetAside, so with no copies the set-aside folders are not
    // listed.
    if (sources.copies.empty()) {
        out << translated("No safety copy in {1}", {folder}) << "\n";
        return;
    }
    out << translated("Safety copies in {1} (oldest first):", {folder}) << "\n";
    for (const SafetyCopySource& copy : sources.copies) {
        out << "  " << copy.name << "  " << translated("made {1}", {when(copy.made)}) << "  " << size(copy.bytes)
            << "  ";
        // An incomplete copy is marked not offered whatever companies it holds; the company check
        // applies only to whole copies.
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
    printSetAside(sources, out);
}

}  // namespace

int runRestore(const RestoreCommand& command, const Clock& clock, std::istream& in, bool terminal, std::ostream& out,
               std::ostream& err) {
    RestoreConsole console(in, out, err);
    if (command.copy.empty()) {
        const RestoreSources sources = listRestoreSources(command.options, command.years, console);
        // Sources are printed only when listing succeeded; otherwise the exit status alone reports
        // the outcome here.
        if (sources.result == RestoreResult::Done) printSources(sources, command.years, out);
        return exitStatus(sources.result);
    }
    // --yes gives Given even without a terminal. Without --yes and without a terminal the
    // confirmation is Unavailable. Otherwise it stays Ask, answered through RestoreConsole's
    // yes/no box.
    RestoreRequest request{command.options, command.years, command.copy, Confirmation::Ask};
    if (command.yes) {
        request.confirmation = Confirmation::Given;
    } else if (!terminal) {
        request.confirmation = Confirmation::Unavailable;
    }
    // Company 0 means the whole data folder; only the result of that restore is used here.
    if (command.company == 0) return exitStatus(restoreDataFolder(request, console, clock).result);
    const RestoreOutcome outcome = restoreOneCompany(request, command.company, console, clock);
    // The report is optional: with one, each set-aside folder gets its own "summary:" line ahead
    // of the copy and report lines.
    if (outcome.report) {
        for (const std::string& folder : outcome.report->setAsideFolders)
            out << "summary: set aside " << folder << "\n";
        printSafetyCopyAndReport(*outcome.report, out);
    }
    return exitStatus(outcome.result);
}

}  // namespace riapri
