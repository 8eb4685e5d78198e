#include "app/console/preview.h"
#include "app/console/host_path.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/console/installation_place.h"
#include "app/console/preview_frame.h"
#include "app/console/preview_text.h"
#include "archive/company_discovery.h"
#include "archive/opening_state.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/db/workgroup.h"
#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/windows_path.h"
#include "platform/sqlite/statement.h"
#include "report/archive_reader.h"
#include "report/foreseen_stop.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/settings.h"

namespace riapri {

namespace {

// The company's name as the run reads it, or the reason the run would stop on that company.
std::string companyName(report::ArchiveReader& closing, int n, std::string& why) {
    if (!closing.hasTable("AZIENDE")) {
        why = "la tabella AZIENDE manca nell'archivio";
        return {};
    }
    sqlite::Statement name(closing.database(),
                           "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = ? ORDER BY rowid");
    name.bind(1, layout::companyFolderName(n));
    if (!name.step()) {
        why = "nessuna riga di AZIENDE per " + layout::companyFolderName(n);
        return {};
    }
    if (name.isNull(0)) {
        why = "Ragione_Sociale1 nulla in AZIENDE";
        return {};
    }
    return name.getText(0);
}

void previewArchive(CompanyPreview& company, const std::filesystem::path& host, int closingYear) {
    report::ArchiveReader closing(host);
    company.name = companyName(closing, company.number, company.why);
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

const char* actionWord(CompanyPreview::Action action) {
    switch (action) {
        case CompanyPreview::Action::Open:
            return "open";
        case CompanyPreview::Action::PassOver:
            return "pass_over";
        case CompanyPreview::Action::Fail:
            return "fail";
    }
    return "";
}

void printText(const InstallationPlace& place, const FiscalYears& years, const std::vector<CompanyPreview>& companies,
               const std::string& note, std::ostream& out) {
    out << "ANTEPRIMA DELLA RIAPERTURA " << years.opening() << " (nessun file viene modificato)\n"
        << "Installazione: " << withHostPath(place.root) << "\n";
    if (!note.empty()) out << note << "\n";
    std::vector<std::string> warnings;
    for (const CompanyPreview& c : companies) {
        out << "\nAzienda " << c.number << (c.name.empty() ? "" : " - " + c.name) << "\n"
            << "  archivio " << years.closing << ": " << c.archive << "\n";
        switch (c.action) {
            case CompanyPreview::Action::Open:
                out << "  esito: verrebbe aperta\n";
                break;
            case CompanyPreview::Action::PassOver:
                out << "  esito: passata oltre (" << c.why << ")\n";
                break;
            case CompanyPreview::Action::Fail:
                out << "  esito: NON riuscirebbe (" << c.why << ")\n";
                break;
        }
        if (c.action == CompanyPreview::Action::PassOver || c.name.empty()) continue;
        out << "  articoli con giacenza riportata: " << c.carry.articlesCarried << "\n"
            << "  totale deposito 1: " << previewNumber(c.carry.total.depot1) << "\n"
            << "  totale deposito 2: " << previewNumber(c.carry.total.depot2) << "\n"
            << "  righe che la pulizia cancellerebbe:";
        for (const auto& table : c.purged) out << " " << table.table << " " << table.rows << ";";
        out << "\n  progressivi da azzerare:";
        if (c.countersReset.empty()) out << " nessuno";
        for (const auto& counter : c.countersReset) out << " " << counter.column << " (" << counter.value << ")";
        out << "\n";
        for (const auto& w : c.warnings) {
            warnings.push_back("Azienda " + std::to_string(c.number) + ": " + std::to_string(w.count) + " " + w.text);
        }
    }
    out << "\nAVVISI:" << (warnings.empty() ? " nessuno" : "") << "\n";
    for (const std::string& w : warnings) out << "  - " << w << "\n";
}

void printJson(const InstallationPlace& place, const FiscalYears& years, const std::vector<CompanyPreview>& companies,
               const std::string& note, int status, std::ostream& out) {
    out << "{\n  \"closing_year\": " << years.closing << ",\n  \"opening_year\": " << years.opening()
        << ",\n  \"root\": " << jsonText(place.root) << ",\n  \"root_host\": " << jsonText(hostPathOf(place.root))
        << ",\n  \"note\": " << jsonText(note) << ",\n  \"exit_status\": " << status << ",\n  \"companies\": [";
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const CompanyPreview& c = companies[i];
        out << (i ? "," : "") << "\n    {\"number\": " << c.number << ", \"name\": " << jsonText(c.name)
            << ", \"archive\": " << jsonText(c.archive) << ", \"action\": \"" << actionWord(c.action)
            << "\", \"why\": " << jsonText(c.why) << ",\n     \"articles_carried\": " << c.carry.articlesCarried
            << ", \"depot1_total\": " << jsonNumber(c.carry.total.depot1)
            << ", \"depot2_total\": " << jsonNumber(c.carry.total.depot2) << ",\n     \"rows_removed\": {";
        for (std::size_t t = 0; t < c.purged.size(); ++t) {
            out << (t ? ", " : "") << jsonText(c.purged[t].table) << ": " << c.purged[t].rows;
        }
        out << "},\n     \"counters_reset\": {";
        for (std::size_t t = 0; t < c.countersReset.size(); ++t) {
            out << (t ? ", " : "") << jsonText(c.countersReset[t].column) << ": " << c.countersReset[t].value;
        }
        out << "},\n     \"warnings\": [";
        for (std::size_t t = 0; t < c.warnings.size(); ++t) {
            out << (t ? ", " : "") << "{\"kind\": \"" << c.warnings[t].kind << "\", \"count\": " << c.warnings[t].count
                << ", \"text\": " << jsonText(c.warnings[t].text) << "}";
        }
        out << "]}";
    }
    out << "\n  ]\n}\n";
}

}  // namespace

std::vector<CompanyPreview> previewCompanies(const InstallationPlace& place, const FiscalYears& years) {
    // Every archive is opened with the run's account: a refused login fails every company.
    std::string login;
    try {
        const auto workgroup = fs::resolve(place.workgroup);
        db::verifyAccount(workgroup.value_or(place.workgroup), "Operatore", databasePassword());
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
            } else if (decision.state == archive::OpeningState::OpenedByHand) {
                company.action = CompanyPreview::Action::PassOver;
                company.why = "l'archivio " + std::to_string(years.opening()) + " è già aperto a mano";
            } else if (decision.state == archive::OpeningState::CannotCheck) {
                company.action = CompanyPreview::Action::Fail;
                company.why = "l'archivio " + decision.archivePath + " non si può verificare: " + decision.reason;
            }
        }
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

int runPreview(const RunOptions& options, bool json, const FiscalYears& years, const Clock& clock, std::ostream& out,
               std::ostream& err) {
    const std::optional<InstallationPlace> found = previewedInstallation(options, err);
    if (!found) return PreviewCannotStart;
    const InstallationPlace& place = *found;
    const std::vector<CompanyPreview> companies = previewCompanies(place, years);

    int status = PreviewWouldSucceed;
    std::string note;
    for (const CompanyPreview& c : companies) {
        if (c.action == CompanyPreview::Action::Fail) status = PreviewWouldFail;
        if (status == PreviewWouldSucceed && !c.warnings.empty() && c.action == CompanyPreview::Action::Open) {
            status = PreviewWouldSucceedWithWarnings;
        }
    }
    if (companies.empty()) {
        // A run would change nothing and end with errors; most often the year is the wrong one.
        note = "Nessuna azienda con l'archivio " + std::to_string(years.closing) + " (" +
               noClosingArchive(place.root, years.closing) + ").";
        status = PreviewWouldFail;
    }
    noteOutsideOpeningYear(clock, years, "la riapertura", note, status);
    if (json) {
        printJson(place, years, companies, note, status, out);
    } else {
        printText(place, years, companies, note, out);
    }
    return status;
}

}  // namespace riapri
