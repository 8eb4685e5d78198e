#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/operation_ending.h"
#include "app/driver/run_driver.h"
#include "app/driver/run_ending.h"
#include "archive/company.h"
#include "report/run_record.h"
#include "run/installation_lock.h"
#include "run/run_options.h"

namespace riapri {

class RunContext;

// What an operation decided under the lock, before changing anything.
struct Prepared {
    std::optional<RunOutcome> ended;          // it ended there, having told the operator why
    std::vector<archive::Company> companies;  // otherwise the companies it is to treat, in order
    std::string withoutSafetyCopy;            // when it will change nothing: what the report says
                                              // where it names the safety copy (none is made)

    static Prepared endedWith(RunOutcome outcome) { return {outcome, {}, {}}; }
    static Prepared toTreat(std::vector<archive::Company> companies) { return {{}, std::move(companies), {}}; }
    static Prepared changingNothing(std::vector<archive::Company> companies, std::string why) {
        return {{}, std::move(companies), std::move(why)};
    }
};

// What one operation (the opening, the re-carry, the undo, the restores) does of its own.
// runOperation does the rest, the same for all, so that each gives the same guarantees in the same
// order: the operator's confirmation, the installation held (and, but for the restores, the log
// opened), a stop asked by a signal honoured between the steps, a safety copy before the first
// change, the companies treated one by one, and the ending. The defaults are those of the
// operations on the archives; the restores replace the start, the safety copy and the ending
// (restore_steps.h), since the restore of the data folder replaces the folder that holds the log
// and the reports.
class OperationSteps {
public:
    // `heading` begins the operation's part of the event list and the log.
    OperationSteps(report::Operation kind, std::string heading, EndingTexts texts)
        : kind_(kind), heading_(std::move(heading)), texts_(std::move(texts)) {}
    virtual ~OperationSteps() = default;
    OperationSteps(const OperationSteps&) = delete;
    OperationSteps& operator=(const OperationSteps&) = delete;

    report::Operation kind() const { return kind_; }
    const std::string& heading() const { return heading_; }
    const EndingTexts& texts() const { return texts_; }

    // Asked before the installation is even looked for; false when the operator declined.
    virtual bool confirmedFirst(RunContext& /*ctx*/) { return true; }

    // The installation found and its lock held, its place in `ctx`; nothing when the operation
    // must stop (every failure, and another run holding the lock, told the operator).
    virtual std::optional<InstallationLock> holdInstallation(RunContext& ctx);

    // Whether the operation writes to the run's log, which it opens once the installation is held.
    virtual bool keepsLog() const { return true; }

    // Under the installation's lock, with the log open, reading only: which companies the
    // operation is to treat. What it learns of companies it will not treat, and the failures it
    // reported, go into `record`.
    virtual Prepared prepare(RunContext& ctx, report::RunRecord& record) = 0;

    // Right before the safety copy: what is to be read beside it, which leaves the archives as they are.
    virtual void beforeSafetyCopy(RunContext& /*ctx*/, const std::vector<archive::Company>& /*companies*/) {}

    // The safety copy of the data folder, before the first change: its folder as a Windows path,
    // or nothing when it failed (told the operator).
    virtual std::optional<std::string> makeSafetyCopy(RunContext& ctx);

    // How the operation ends; `record` and `summary` outlive it. By default the reconciliation
    // report is written at every end past the safety copy, into `summary` when given.
    virtual std::unique_ptr<OperationEnding> ending(RunContext& ctx, report::RunRecord& record,
                                                    report::ReportSummary* summary);

    // Once the report is begun: the companies to treat one by one. The run makes their opening
    // years here, and failures it reports go into `record`.
    virtual std::vector<archive::Company> beginCompanies(RunContext& /*ctx*/, report::RunRecord& /*record*/,
                                                         std::vector<archive::Company> planned) {
        return planned;
    }

    // One company's work, whatever its outcome.
    virtual report::CompanyOutcome treat(RunContext& ctx, const archive::Company& company) = 0;

    // A stop between two companies: the work begun ahead for the others is given up.
    virtual void withdraw() {}

    // The message box of a success.
    virtual std::string successMessage(const RunContext& ctx) const = 0;

private:
    report::Operation kind_;
    std::string heading_;
    EndingTexts texts_;
};

// One operation from its confirmation to its ending, with the options the operator chose; its
// ending says what is told and written (by default: every operation that gets past its safety
// copy, or decides it needs none, writes the reconciliation report, even when stopped, and names
// it at the end of the event list; `summary`, when given, receives its summary). Throws
// ApplicationEnded when a step ended the application.
RunOutcome runOperation(RunContext& ctx, const RunOptions& options, OperationSteps& steps,
                        report::ReportSummary* summary);

}  // namespace riapri
