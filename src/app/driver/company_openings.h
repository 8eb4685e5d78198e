#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archive/company.h"
#include "report/run_record.h"
#include "run/kept_operator.h"
#include "run/run_context.h"
#include "stock/movement_totals.h"

namespace riapri {

namespace stock {
class TotalsAhead;
}

// The openings of a run's companies, worked on two at a time by threads of their own, so that the
// machine's cores work side by side, and yet told and made durable one company after another in
// the run's order. A company's work begins once its opening-year archive is made, maybe while the
// others are still copied; it goes ahead as far as its first durable change other than the purge
// of its opening-year copy, then waits for its turn: the company before it over and the run going
// on (next). What it tells the operator is kept until its turn and passed on as it comes. Work
// given up before its turn leaves its closing year untouched and its opening-year archive not
// opened, as an interruption there would.
class CompanyOpenings {
public:
    // Ready for `candidates` (the companies to open as the run judged them before the copies, in
    // the run's order); each waits until it is settled. `ahead` may hold their closing years'
    // movement totals.
    CompanyOpenings(RunContext& run, const std::vector<archive::Company>& candidates, stock::TotalsAhead& ahead);
    // Gives up the work whose turn has not come (withdraw).
    ~CompanyOpenings();
    CompanyOpenings(const CompanyOpenings&) = delete;
    CompanyOpenings& operator=(const CompanyOpenings&) = delete;

    // What becomes of a candidate: it opens when its state is ToOpen (its opening-year archive is
    // made), else it drops out. Only the first word on a company counts.
    void settle(const archive::Company& company);
    // The turn of the next company to open (settled ToOpen, in the run's order): what its work tells
    // passed on through the run's operator as it goes; its outcome once it is over. A failure that
    // escaped its work is raised here.
    report::CompanyOutcome next();
    // No company whose turn has not come opens: their work is given up and rolled back. Returns once
    // the threads are done.
    void withdraw();

private:
    enum class Fate { Unsettled, Opens, DropsOut };
    struct Opening {
        explicit Opening(const RunContext& run, archive::Company which) : company(std::move(which)), ctx(run, told) {}
        archive::Company company;
        Fate fate = Fate::Unsettled;
        KeptOperator told;
        RunContext ctx;
        std::optional<report::CompanyOutcome> outcome;
        std::exception_ptr escaped;
    };

    void work();
    void open(std::size_t index, std::optional<stock::MovementTotals::Ahead> madeAhead);
    void awaitTurn(std::size_t index);
    // With the mutex held: the openings that dropped out are passed over.
    void skipDropped(std::size_t& index) const;

    RunContext& run_;
    stock::TotalsAhead& ahead_;
    std::vector<std::unique_ptr<Opening>> openings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Totals made ahead are taken in the run's order (a later take drops earlier ones).
    std::mutex takingAhead_;
    std::size_t started_ = 0;  // openings begun by a thread, or passed over
    std::size_t turns_ = 0;    // openings whose turn has come, or passed over
    bool withdrawn_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace riapri
