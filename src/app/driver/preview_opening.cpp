#include "app/driver/preview_opening.h"

#include <utility>

#include "app/driver/preview_recarry.h"
#include "archive/company_discovery.h"
#include "archive/opening_state.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "report/archive_reader.h"
#include "report/failure_words.h"
#include "report/foreseen_stop.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/settings.h"

namespace riapri {

namespace {

void previewArchive(CompanyPreview& company, const std::filesystem::path& host, int closingYear) {
    report::ArchiveReader closing(host);
    // The name as the run reads it, or the reason the run would stop on that company.
    report::ArchiveReader::CompanyName name = closing.companyName(company.number);
    company.name = std::move(name.name);
    if (!name.missing.empty()) company.why = std::move(name.missing);
    if (!company.why.empty()) {
        company.action = CompanyPreview::Action::Fail;
        return;
    }
    report::ClosingFigures figures = report::closingFigures(closing, closingYear);
    company.carry = figures.carry;
    company.why = report::foreseenStop(closing, figures);
    if (!company.why.empty()) company.action = CompanyPreview::Action::Fail;
    try {
        company.purged = report::purgeableRows(closing, closingYear);
        for (const report::Counter& counter : report::yearlyCounters(closing)) {
            if (counter.value != 0) company.countersReset.push_back(counter);
        }
    } catch (const std::exception&) {
        // An archive the purge would stop on may not be counted either: the reason is told already.
        if (company.why.empty()) throw;
    }
    company.warnings = std::move(figures.warnings);
}

// What the run's recomputation would correct, by the run's own plan of totals (stock/stock_correction.h)
// on a read-only connection. Where that plan cannot be made the run's recomputation would stop too.
void foreseeCorrection(CompanyPreview& company, const InstallationPlace& place, const FiscalYears& years) {
    try {
        db::Connection closing;
        closing.Open(layout::companyArchiveReadingString(place.root, company.number, years.closing, place.workgroup));
        company.correction = stock::foreseenCorrection(closing);
    } catch (const std::exception& failure) {
        company.action = CompanyPreview::Action::Fail;
        company.why = "il ricalcolo delle giacenze " + std::to_string(years.closing) +
                      " si fermerebbe: " + report::readFailureInWords(failure);
    }
}

}  // namespace

std::vector<CompanyPreview> previewCompanies(const InstallationPlace& place, const FiscalYears& years) {
    // Every archive is opened with the run's account: a refused login fails every company.
    std::string login;
    try {
        const auto workgroup = fs::resolve(place.workgroup);
        db::verifyAccount(workgroup.value_or(place.workgroup), std::string(layout::DatabaseUser), databasePassword());
    } catch (const Error& refused) {
        login =
            "accesso rifiutato dal file di gruppo di lavoro " + place.workgroup + " (" + refused.description() + ")";
    }

    std::vector<CompanyPreview> companies;
    std::string unreadableFolder;
    for (int n = 1; n <= 10; ++n) {
        const std::string archive = layout::companyArchivePath(place.root, n, years.closing);
        CompanyPreview company;
        company.number = n;
        company.archive = archive;
        if (const auto interrupted = interruptedRestore(place, n, "della riapertura")) {
            company.action = CompanyPreview::Action::Fail;
            company.why = *interrupted;
            companies.push_back(std::move(company));
            continue;
        }
        if (!fs::fileExists(archive)) {
            // A company folder that may not be read is reported by the run, and left alone.
            const std::string unreadable = unreadableCompanyFolder(place.root, n, years.closing);
            if (unreadable.empty()) continue;
            unreadableFolder = unreadable;
            company.action = CompanyPreview::Action::Fail;
            company.why = "la cartella " + unreadable + " non si può leggere: l'azienda non verrebbe elaborata";
            companies.push_back(std::move(company));
            continue;
        }
        try {
            previewArchive(company, *fs::resolve(archive), years.closing);
        } catch (const std::exception& failure) {
            company.action = CompanyPreview::Action::Fail;
            company.why = std::string("archivio illeggibile: ") + failure.what();
        }
        if (company.action != CompanyPreview::Action::Fail && !login.empty()) {
            company.action = CompanyPreview::Action::Fail;
            company.why = login;
        }
        if (company.action != CompanyPreview::Action::Fail) {
            const archive::OpeningDecision decision = archive::openingState(place.root, place.workgroup, n, years);
            if (decision.state == archive::OpeningState::Opened) {
                company.action = CompanyPreview::Action::PassOver;
                company.why = "l'archivio " + std::to_string(years.opening()) + " è già aperto";
                // The closing year lives on after the opening: late postings call for a re-carry.
                company.toCarryAgain = quantitiesToCarryAgain(place, years, n);
            } else if (decision.state == archive::OpeningState::OpenedByHand) {
                company.action = CompanyPreview::Action::PassOver;
                company.why = "l'archivio " + std::to_string(years.opening()) + " è già aperto a mano";
            } else if (decision.state == archive::OpeningState::CannotCheck) {
                company.action = CompanyPreview::Action::Fail;
                company.why = "l'archivio " + decision.archivePath + " non si può verificare: " + decision.reason;
            }
        }
        if (company.action == CompanyPreview::Action::Open) foreseeCorrection(company, place, years);
        companies.push_back(std::move(company));
    }
    // The safety copy reads the whole data folder: a folder it cannot read stops the run before
    // any company is treated.
    if (!unreadableFolder.empty()) {
        for (CompanyPreview& company : companies) {
            if (company.action != CompanyPreview::Action::Open) continue;
            company.action = CompanyPreview::Action::Fail;
            company.why = "la copia di salvataggio non riuscirebbe: la cartella " + unreadableFolder +
                          " non si può leggere, e la riapertura si fermerebbe prima di ogni modifica";
        }
    }
    return companies;
}

OpeningPreview previewOpening(const RunOptions& options, const FiscalYears& years, const Clock& clock) {
    OpeningPreview preview{previewFrame(options, years), {}};
    if (!preview.place) return preview;
    const InstallationPlace& place = *preview.place;
    preview.companies = previewCompanies(place, years);
    for (const CompanyPreview& c : preview.companies) {
        if (c.action == CompanyPreview::Action::Fail) preview.status = PreviewWouldFail;
        if (preview.status == PreviewWouldSucceed && !c.warnings.empty() && c.action == CompanyPreview::Action::Open) {
            preview.status = PreviewWouldSucceedWithWarnings;
        }
    }
    if (preview.companies.empty()) {
        // A run would change nothing and end with errors; most often the year is the wrong one.
        preview.note = "Nessuna azienda con l'archivio " + std::to_string(years.closing) + " (" +
                       noClosingArchive(place.root, years.closing) + ").";
        preview.status = PreviewWouldFail;
    }
    noteOutsideOpeningYear(clock, "la riapertura", preview);
    return preview;
}

}  // namespace riapri
