#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "archive/company.h"
#include "platform/executor.h"
#include "report/run_record.h"
#include "run/deferred_operator.h"
#include "run/run_context.h"
#include "stock/movement_totals.h"

namespace riapri {

namespace stock {
class TotalsAhead;
}

// The openings of a run's companies, worked on two at a time by threads of their own ("company-1",
// "company-2"), so that the machine's cores work side by side, and yet reported and made durable
// one company after another in the run's order. A company's work begins once its opening-year
// archive is made, maybe while the others are still copied; it goes ahead as far as its first
// durable change other than the purge of its opening-year copy, then waits for its turn: the
// company before it over and the run going on (next). What it tells the operator is deferred until
// its turn and passed on as it comes. Work given up before its turn leaves its closing year
// untouched and its opening-year archive not opened, as an interruption there would.
//
// Thread rule: the constructor, decide(), next() and withdraw() are called by the run's thread. A
// company's work runs on one company thread, with its own RunContext copy, its own connections to
// its own two archives and its own DeferredOperator; it shares with the run's thread only the
// openings' decisions and turns (under mutex_) and its outcome, read by next() once its deferred
// operator is closed. Lock order: mutex_, then takingAhead_, then the prefetcher's own; no lock is
// held while a company works or tells.
class CompanyOpenings {
public:
    // One company's opening, called on a company thread with the company's own context, as
    // openCompany (company_work.h) is: `over` at the company's turn before its last message,
    // `awaitTurn` before its first durable change (it throws TurnWithdrawn when the turn never
    // comes).
    using OpeningStep = std::function<report::CompanyOutcome(
        RunContext& ctx, const archive::Company& company, const std::function<void()>& over,
        std::optional<stock::MovementTotals::Ahead> madeAhead, const std::function<void()>& awaitTurn)>;

    // Ready for `candidates` (the companies to open as the run judged them before the copies, in
    // the run's order); each waits until it is decided. `ahead` may hold their closing years'
    // movement totals. `step` opens one company (openCompany but in the tests of the hand-off).
    CompanyOpenings(RunContext& run, const std::vector<archive::Company>& candidates, stock::TotalsAhead& ahead,
                    OpeningStep step);
    // Gives up the work whose turn has not come (withdraw).
    ~CompanyOpenings();
    CompanyOpenings(const CompanyOpenings&) = delete;
    CompanyOpenings& operator=(const CompanyOpenings&) = delete;

    // Decides from the state the opening-year archive step left a candidate in whether it is
    // opened: it is when its state is ToOpen (its opening-year archive is made), else it is
    // skipped. Only the first decision on a company counts.
    void decide(const archive::Company& company);
    // The turn of the next company to open (decided ToOpen, in the run's order): what its work tells
    // passed on through the run's operator as it goes; its outcome once it is over. A failure that
    // escaped its work is raised here.
    report::CompanyOutcome next();
    // No company whose turn has not come opens: their work is given up and rolled back. Returns once
    // the company threads are done.
    void withdraw();

private:
    enum class Decision { Pending, Open, Skip };
    struct Opening {
        explicit Opening(const RunContext& run, archive::Company which)
            : company(std::move(which)), ctx(run, deferred) {}
        archive::Company company;
        Decision decision = Decision::Pending;
        DeferredOperator deferred;
        RunContext ctx;
        std::optional<report::CompanyOutcome> outcome;
        std::exception_ptr escaped;
    };

    void work();
    void open(std::size_t index, std::optional<stock::MovementTotals::Ahead> madeAhead);
    void awaitTurn(std::size_t index);
    // With the mutex held: the first opening from `index` on that is not skipped.
    std::size_t notSkipped(std::size_t index) const;

    RunContext& run_;
    stock::TotalsAhead& ahead_;
    OpeningStep step_;
    std::vector<std::unique_ptr<Opening>> openings_;
    // Guards every opening's `decision`, started_, turns_ and withdrawn_.
    std::mutex mutex_;
    std::condition_variable changed_;
    // Held from the moment a company thread claims an opening until it has taken that company's
    // totals from `ahead_`, so that the totals are taken in the run's order (a later take drops
    // the earlier ones).
    std::mutex takingAhead_;
    std::size_t started_ = 0;  // openings claimed by a company thread, or skipped
    std::size_t turns_ = 0;    // openings whose turn has come, or skipped
    bool withdrawn_ = false;
    std::vector<std::future<void>> workers_;
    // Last, so that its threads are joined before the openings go.
    Executor companyThreads_;
};

}  // namespace riapri
