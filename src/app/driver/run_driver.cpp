#include "app/driver/run_driver.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "archive/company_discovery.h"
#include "archive/company_entry.h"
#include "archive/new_year.h"
#include "archive/opening_decisions.h"
#include "archive/safety_copy.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/fs/errno_error.h"
#include "platform/fs/file_system.h"
#include "platform/fs/own_entry.h"
#include "platform/fs/windows_path.h"
#include "platform/test_stop.h"
#include "purge/archive_initialization.h"
#include "report/company_section.h"
#include "riapri/years.h"
#include "run/error_report.h"
#include "run/installation_lock.h"
#include "run/layout.h"
#include "run/run_context.h"
#include "run/stop_request.h"
#include "stock/opening_movements.h"
#include "stock/stock_recomputation.h"

namespace riapri {

namespace {

constexpr const char* Procedure = "cmd_Click";

// Steps 3 to 8: the system database, the installation root and the workgroup file. Failures reach
// the caller.
void prepareRun(RunContext& ctx, db::Connection& run) {
    Operator& ui = ctx.ui;
    db::Recordset system;
    concerning(systemDatabaseSubject(), [&] {
        run.Open(layout::systemConnectionString());
        system.Open("select * from system", run, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
        system.MoveFirst();
    });

    ui.setEnabled(Control::cmd, false);
    ui.setEnabled(Control::cmdChiudi, false);
    ui.setLocked(Control::txtDbNew, true);
    ui.setLocked(Control::txtDbOld, true);

    const bool programFilesX86 = fs::directoryLookup(layout::ProgramFilesX86);
    ctx.rootPath = concerning("column Percorso of table system", [&] {
        return layout::installationRoot(ui.selectedIndex(Control::cmbSorgente), ui.isTicked(Control::chkZeta),
                                        programFilesX86, ctx.programFilesName,
                                        [&system] { return system.Field("Percorso"); });
    });
    ctx.workgroupPath = layout::workgroupFile(programFilesX86, ctx.programFilesName);
}

std::string tempFolderSubject(const RunContext& ctx) {
    return lookedFor("folder", ctx.rootPath + std::string(layout::TempFolder)) + " in the installation folder " +
           ctx.rootPath + driveCSettingWhereMissing({ctx.rootPath + std::string(layout::DataFolder)});
}

// Before the lock, which lies beside it: the data folder must be there (76 otherwise), told as the
// temporary folder it should hold.
void checkDataFolder(RunContext& ctx, const fs::FileSystemObject& fso) {
    concerning(tempFolderSubject(ctx), [&] {
        if (!fso.FolderExists(ctx.rootPath + std::string(layout::DataFolder))) fs::raisePathNotFound();
    });
}

// Step 9, once the run holds the installation: the temporary folder that holds the log.
void makeTempFolder(RunContext& ctx, const fs::FileSystemObject& fso) {
    const std::string tempFolder = ctx.rootPath + std::string(layout::TempFolder);
    concerning(tempFolderSubject(ctx), [&] {
        // The log and the report are written there: never through a link planted in its place.
        const auto host = fs::resolve(tempFolder);
        if (host && std::filesystem::is_symlink(*host)) fs::raiseInTheWay(*host, "is a symbolic link");
        if (!fso.FolderExists(tempFolder)) fs::makeDirectory(tempFolder);
    });
}

// Step 9, once the run holds the installation: the log file.
void openLog(RunContext& ctx) {
    if (!ctx.ui.isTicked(Control::chklog)) return;
    const std::string logPath = layout::logFilePath(ctx.rootPath);
    concerning("log file " + logPath, [&] { ctx.openLog(logPath); });
}

// The closing-year part of one company on the run connection: its name, shown and given back in
// `name` as soon as it is read, and the stock recomputation inside a transaction. Failures reach
// the caller.
void recomputeClosingYear(RunContext& ctx, db::Connection& run, int n, const std::string& archivePath,
                          std::string& name) {
    Operator& ui = ctx.ui;
    const std::string folder = layout::companyFolderName(n);
    if (run.State() == db::ObjectState::Open) run.Close();
    run.setConnectionString(layout::archiveConnectionString(archivePath, ctx.workgroupPath));
    run.Open();

    db::Recordset company;
    company.Open("select * from AZIENDE where ID_Azienda='" + folder + "'", run, db::CursorType::Keyset,
                 db::LockType::ReadOnly, db::CommandType::Text);
    name = company.Field("Ragione_Sociale1").toText();
    ui.setText(Control::lblAzienda, name);

    run.BeginTrans();
    ctx.setProgressText("RIPRISTINO MAGAZZINO AZIENDA N. " + std::to_string(n) + " IN CORSO...");
    int blankEdged = 0;
    recomputeStock(ctx, run, folder, &blankEdged);
    if (blankEdged > 0) {
        ctx.setProgressText("AZIENDA N. " + std::to_string(n) + ": " + std::to_string(blankEdged) +
                            (blankEdged == 1 ? " CODICE ARTICOLO" : " CODICI ARTICOLO") +
                            " CON SPAZI INIZIALI O FINALI, ABBINATI AI MOVIMENTI SENZA GLI SPAZI");
    }
    run.CommitTrans();
    run.Close();
}

// The message that ends a company's work, whatever its outcome. A company whose name could not be
// read is named by its folder.
void companyOver(RunContext& ctx, const std::string& name, int n, bool done) {
    const std::string shown = name.empty() ? layout::companyFolderName(n) : name;
    if (done) {
        ctx.ui.messageBox("Riapertura nuovo esercizio per L'azienda: " + shown + " eseguita", MsgStyle::OkInformation,
                          "Terval");
    } else {
        ctx.ui.messageBox("Riapertura nuovo esercizio per L'azienda: " + shown + " NON completata",
                          MsgStyle::OkExclamation, "Terval");
    }
}

// One active company: returns true when every step of it succeeded. `failedStep` receives the
// procedure that failed. `over` is called once the company's work is over, before the message
// that names it.
bool treatCompany(RunContext& ctx, db::Connection& run, int n, const std::string& archivePath, std::string& failedStep,
                  const std::function<void()>& over) {
    Operator& ui = ctx.ui;
    ui.setTicked(Control::chkCreazioneMagazzino, false);
    ui.setTicked(Control::chkCreazioneMovimContabili, false);
    ui.setTicked(Control::chkInizializzazione, false);
    ui.setTicked(Control::chkRipristinoMagazzino, false);
    ui.setText(Control::lblAziendaLavorata, std::to_string(n));

    const CompanyAtWork company(ctx, n);
    std::string name;
    try {
        concerning(lookedFor("closing-year archive", archivePath) + ", " +
                       lookedFor("workgroup file", ctx.workgroupPath) +
                       driveCSettingWhereMissing({archivePath, ctx.workgroupPath}),
                   [&] { recomputeClosingYear(ctx, run, n, archivePath, name); });
        testStopPoint("closing-recomputed", n);
    } catch (const std::exception& failure) {
        reportError(ctx, Procedure, failure);
        failedStep = "RIPRISTINA_MAGAZZINO (" + std::to_string(ClosingYear) + ")";
        // Closing the connection rolls back the company's open transaction.
        if (run.State() == db::ObjectState::Open) run.Close();
        over();
        companyOver(ctx, name, n, false);
        return false;
    }

    const std::string folder = layout::companyFolderName(n);
    // Opening movements written over an archive that was not emptied would double every stock.
    bool done = purgeOpeningArchive(ctx, folder);
    testStopPoint("purged", n);
    if (!done) {
        failedStep = "INIZIALIZZAZIONE_FILE";
    } else if (!(done = createOpeningMovements(ctx, folder))) {
        failedStep = "CREAZIONE_MOVIMENTI_MAGAZZINO";
    }
    over();
    companyOver(ctx, name, n, done);
    testStopPoint("company-done", n);
    return done;
}

// A stop asked by a signal, at a point where nothing is half done: the run ends here, reported as
// stopped, and the next run takes up what is left.
RunOutcome stopHere(RunContext& ctx) {
    ctx.ui.setEnabled(Control::cmdChiudi, true);
    ctx.ui.setPointer(Pointer::Default);
    ctx.setProgressText("RIAPERTURA ARCHIVI INTERROTTA SU RICHIESTA: LA PROSSIMA ESECUZIONE COMPLETERA' IL LAVORO");
    return RunOutcome::Stopped;
}

}  // namespace

RunOutcome runReopening(RunContext& ctx, report::ReportSummary* summary) {
    Operator& ui = ctx.ui;
    const fs::FileSystemObject fso;
    ctx.beginRun();
    if (ui.messageBox("Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                      MsgStyle::YesNoExclamation, "Terval") == MsgAnswer::No) {
        return RunOutcome::Declined;
    }
    report::RunRecord record;
    record.start = ctx.clock.now();
    ctx.reportedErrors.clear();

    db::Connection run;
    std::optional<InstallationLock> lock;
    try {
        prepareRun(ctx, run);
        // Two runs on one installation would carry the same stock twice, and a restore under a run
        // would take its archives away: the second one stops here, before it has changed anything
        // (the temporary folder and its log line included).
        checkDataFolder(ctx, fso);
        const std::string lockPath = layout::lockFilePath(ctx.rootPath);
        concerning("lock file " + lockPath, [&] { lock.emplace(lockPath); });
        if (!lock->held()) {
            ui.messageBox(std::string(AnotherRunInProgress), MsgStyle::OkExclamation, "Terval");
            ui.setEnabled(Control::cmdChiudi, true);
            return RunOutcome::Stopped;
        }
        testStopPoint("run-locked");
        if (stopRequested()) return stopHere(ctx);
        makeTempFolder(ctx, fso);
        openLog(ctx);
    } catch (const std::exception& failure) {
        reportError(ctx, Procedure, failure);
        ui.setEnabled(Control::cmdChiudi, true);
        return RunOutcome::Stopped;
    }

    bool failed = !discoverCompanies(ctx);
    // Every company's opening-year archive is judged before anything is copied or overwritten.
    failed = !decideOpenings(ctx) || failed;
    if (ctx.companiesFound == 0) {
        // Nothing to open (discovery said why): a run that changes nothing makes no safety copy.
        ui.setEnabled(Control::cmdChiudi, true);
        ui.setPointer(Pointer::Default);
        ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
        ui.messageBox("APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI",
                      MsgStyle::OkExclamation, "Terval 2005");
        return RunOutcome::CompletedWithErrors;
    }
    if (stopRequested()) return stopHere(ctx);

    ui.setTicked(Control::chkCopia, true);
    record.root = ctx.rootPath;
    // The copy of the day may go beside an earlier one (_2, _3...): the report names the one made.
    record.safetyCopy = ctx.rootPath + layout::safetyCopyFolderName(ctx.clock.now());
    if (!makeSafetyCopy(ctx, ctx.rootPath + std::string(layout::DataFolder), &record.safetyCopy)) {
        // Without a safety copy no archive may be changed. The copy left the hourglass on to show
        // where it stopped; the run is over, so the pointer goes back to normal.
        ui.setEnabled(Control::cmdChiudi, true);
        ui.setPointer(Pointer::Default);
        ctx.setProgressText("RIAPERTURA ARCHIVI ANNULLATA: COPIA DI SALVATAGGIO NON RIUSCITA");
        return RunOutcome::Stopped;
    }

    report::ReportSections sections;
    const auto writeReport = [&] {
        record.end = ctx.clock.now();
        const report::ReportSummary written = report::writeReconciliationReport(record, sections);
        ctx.addEvent(written.reportPath.empty() ? "riepilogo della riapertura non scritto: " + written.problem
                                                : "riepilogo della riapertura: " + written.reportPath);
        if (summary) *summary = written;
    };
    // A stop once the safety copy is made still ends with the report: what was completed, and the
    // companies from `next` on that the run did not reach.
    const auto stopWithReport = [&](int next) {
        // Before the first company every failure reported lies outside the companies' own steps.
        if (record.companies.empty()) record.otherErrors = ctx.reportedErrors;
        record.stopped = true;
        for (int n = next; n <= ctx.companyEntries.size(); ++n) {
            // Opened or uncheckable companies would not have been treated anyway.
            if (!ctx.companyEntries[n].empty() &&
                archive::splitCompanyEntry(ctx.companyEntries[n]).state == archive::ActiveState) {
                record.notReached.push_back(n);
            }
        }
        const RunOutcome outcome = stopHere(ctx);
        writeReport();
        return outcome;
    };

    if (stopRequested()) return stopWithReport(1);
    failed = !createOpeningYearArchives(ctx) || failed;

    record.otherErrors = ctx.reportedErrors;
    int toTreat = 0;
    for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
        if (!ctx.companyEntries[n].empty() &&
            archive::splitCompanyEntry(ctx.companyEntries[n]).state == archive::ActiveState) {
            ++toTreat;
        }
    }
    int treated = 0;
    ui.showCompanies(treated, toTreat);
    for (int n = 1; n <= ctx.companyEntries.size(); ++n) {
        if (stopRequested()) return stopWithReport(n);
        if (ctx.companyEntries[n].empty()) continue;
        const archive::EntryPieces entry = archive::splitCompanyEntry(ctx.companyEntries[n]);
        report::CompanyOutcome outcome;
        outcome.number = n;
        if (entry.state == archive::OpenedState) {
            outcome.kind = report::CompanyOutcome::Kind::PassedOver;
        } else if (entry.state != archive::ActiveState) {
            // A company left untreated is a failure of the run, whatever kept it from its work.
            failed = true;
            outcome.kind = report::CompanyOutcome::Kind::Failed;
            if (entry.state == archive::NotCopiedState) {
                outcome.step = "CREO_NUOVO_ANNO";
                outcome.error = "archivio " + std::to_string(OpeningYear) + " non creato dalla cartella " +
                                std::to_string(ClosingYear) + ": azienda non elaborata";
            } else {
                outcome.step = "CONTROLLO_APERTURE";
                outcome.error = "archivio " + std::to_string(OpeningYear) + " non verificabile (" + entry.state + ")";
            }
        } else {
            const std::size_t errorsBefore = ctx.reportedErrors.size();
            if (!treatCompany(ctx, run, n, entry.archivePath, outcome.step,
                              [&] { ui.showCompanies(++treated, toTreat); })) {
                failed = true;
                outcome.kind = report::CompanyOutcome::Kind::Failed;
                for (std::size_t i = errorsBefore; i < ctx.reportedErrors.size(); ++i) {
                    outcome.error += (outcome.error.empty() ? "" : " / ") + ctx.reportedErrors[i];
                }
            }
        }
        record.companies.push_back(std::move(outcome));
        sections.add(ctx.rootPath, record.companies.back());
    }

    ui.setEnabled(Control::cmdChiudi, true);
    if (failed) {
        // A failed step may have left the hourglass on; the run is over.
        ui.setPointer(Pointer::Default);
        ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON ERRORI!");
        writeReport();
        ui.messageBox("APERTURA NUOVO ESERCIZIO NON COMPLETATA: VERIFICARE GLI ERRORI SEGNALATI",
                      MsgStyle::OkExclamation, "Terval 2005");
        return RunOutcome::CompletedWithErrors;
    }
    ctx.setProgressText("RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!");
    writeReport();
    ui.messageBox("APERTURA NUOVO ESERCIZIO ESEGUITA CORRETTAMENTE", MsgStyle::OkInformation, "Terval 2005");
    return RunOutcome::Completed;
}

}  // namespace riapri
