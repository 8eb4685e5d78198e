#include "archive/new_year.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/opening_decisions.h"
#include "archive/opening_set_aside.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/file_system.h"
#include "platform/fs/kept_fd.h"
#include "platform/fs/windows_path.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/emptied_copy.h"
#include "platform/sqlite/statement.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/error_report.h"
#include "run/layout.h"
#include "run/run_context.h"

namespace riapri {

namespace {

constexpr std::string_view Procedure = "CREO_NUOVO_ANNO";

// Offers the company's archive, by its name as the folder holds it, to the copy without the rows
// the purge deletes.
fs::FileCopier archiveWithTablesEmptied(const std::string& archive, std::span<const std::string_view> tables) {
    if (tables.empty()) return {};
    const std::optional<std::filesystem::path> file = fs::resolve(archive);
    if (!file) return {};
    return [name = file->filename().string(), tables](const std::string& listed, const std::filesystem::path& path,
                                                      int from, int to) {
        return listed == name && sqlite::copyWithTablesEmptied(path, from, to, tables);
    };
}

// The engine's quick check of a new archive, before anything writes to it: a copy that is not
// sound must never be opened.
void checkCopiedArchive(const std::string& archive, int n) {
    const std::optional<std::filesystem::path> file = fs::resolve(archive);
    // A year without its archive, or with a file there that is no archive, fails later, named.
    if (!file) return;
    if (const fs::KeptFd fd = fs::openKept(*file); !fd || !fs::startsAsArchive(fd.get())) return;
    std::string verdict;
    try {
        sqlite::Database database(*file, sqlite::Database::Mode::ReadWrite);
        sqlite::Statement check(database, "PRAGMA quick_check(1)");
        verdict = check.step() ? check.getText(0) : "no answer";
    } catch (const std::exception& failure) {
        verdict = failure.what();
    }
    if (verdict == "ok") return;
    throw Error(errc::EngineFailure, "the new archive of company " + std::to_string(n) + ", " + file->string() +
                                         ", fails the database engine's check (" + verdict + ")");
}

}  // namespace

archive::Companies createOpeningYearArchives(RunContext& ctx, std::vector<archive::Company> companies,
                                             const std::function<void(const archive::Company&)>& copiedOne,
                                             std::span<const std::string_view> leftEmpty) {
    using archive::CompanyState;
    archive::Companies copied{std::move(companies), {}};
    const int closing = ctx.years.closing;
    const int opening = ctx.years.opening();
    try {
        ctx.setProgressText("CREAZIONE NUOVI ARCHIVI IN CORSO...");
        ctx.ui.setPointer(Pointer::Busy);

        // Every company waits as "not copied" until its copy is complete.
        std::vector<archive::Company*> toCopy;
        for (archive::Company& company : copied.list) {
            if (company.state != CompanyState::ToOpen) continue;
            company.state = CompanyState::NotCopied;
            toCopy.push_back(&company);
        }

        for (archive::Company* company : toCopy) {
            const int n = company->number;
            ctx.ui.yield();
            // Checked again right before the overwrite: the suite's users may have been at work since.
            OpeningVerdict verdict = decideOpening(ctx, *company, Procedure);
            if (verdict.failure) copied.failures.push_back(std::move(*verdict.failure));
            if (verdict.state != CompanyState::ToOpen) {
                company->state = verdict.state;
                continue;
            }
            const std::string source = layout::companyYearFolder(ctx.rootPath, n, closing);
            const std::string destination = layout::companyYearFolder(ctx.rootPath, n, opening);
            // Only a folder this copy made, or filled whole, is the run's to set aside on a failure.
            bool made = !fs::folderExists(destination);
            try {
                const std::string subject = "company " + std::to_string(n) + ": copy of folder " + source + " into " +
                                            fs::resolve(destination).value_or(destination).string();
                withSubject(subject, [&] {
                    fs::copyFolder(
                        source, destination, {},
                        archiveWithTablesEmptied(layout::companyArchivePath(ctx.rootPath, n, closing), leftEmpty),
                        copyRules());
                    made = true;
                    checkCopiedArchive(layout::companyArchivePath(ctx.rootPath, n, opening), n);
                });
            } catch (const Error& failure) {
                // A closing-year folder gone since discovery: that company has nothing to copy, and
                // stays untreated (the run ends with errors).
                if (failure.number() == errc::PathNotFound) {
                    ctx.setProgressText("AZIENDA N. " + std::to_string(n) + ": CARTELLA " + std::to_string(closing) +
                                        " NON TROVATA, ARCHIVIO " + std::to_string(opening) + " NON CREATO");
                    continue;
                }
                // One company's failed copy changes nothing for the others.
                const std::string aside =
                    made ? archive::setFailedOpeningAside(ctx.rootPath, n, opening, ctx.clock.now()) : std::string();
                copied.failures.push_back(
                    reportError(ctx, Procedure, aside.empty() ? failure : addSubject(failure, aside)));
                continue;
            }
            company->state = CompanyState::ToOpen;
            testStopPoint("new-year-copied", n);
            if (copiedOne) copiedOne(*company);
        }
        // After a failure the text and the hourglass stay, showing the step that failed.
        if (copied.failures.empty()) {
            ctx.setProgressText("");
            ctx.ui.setPointer(Pointer::Default);
        }
    } catch (const std::exception& failure) {
        copied.failures.push_back(reportError(ctx, Procedure, failure));
    }
    return copied;
}

}  // namespace riapri
