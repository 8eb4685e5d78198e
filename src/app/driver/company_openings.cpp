#include "app/driver/company_openings.h"

#include <utility>

#include "app/driver/company_work.h"
#include "platform/test_stop.h"
#include "run/turn.h"
#include "stock/totals_ahead.h"

namespace riapri {

namespace {

// Two companies at a time: one at its turn, the next one going ahead beside it.
constexpr std::size_t Threads = 2;

}  // namespace

CompanyOpenings::CompanyOpenings(RunContext& run, std::vector<archive::Company> toOpen, stock::TotalsAhead& ahead)
    : run_(run), ahead_(ahead) {
    for (archive::Company& company : toOpen) openings_.push_back(std::make_unique<Opening>(run, std::move(company)));
    for (std::size_t i = 0; i < Threads && i < openings_.size(); ++i) threads_.emplace_back([this] { work(); });
}

CompanyOpenings::~CompanyOpenings() { withdraw(); }

void CompanyOpenings::withdraw() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        withdrawn_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

report::CompanyOutcome CompanyOpenings::next() {
    Opening* opening = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        opening = openings_.at(turns_).get();
        ++turns_;
    }
    changed_.notify_all();
    opening->told.passOn(run_);
    if (opening->escaped) std::rethrow_exception(opening->escaped);
    return *opening->outcome;
}

// A thread's work: the next opening, as long as it is at most one ahead of the last turn given.
void CompanyOpenings::work() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Nothing begins before the run has given the first turn: a run stopped before any company
        // touches none.
        changed_.wait(lock, [this] {
            return withdrawn_ || started_ >= openings_.size() || (turns_ > 0 && started_ <= turns_);
        });
        if (withdrawn_ || started_ >= openings_.size()) return;
        const std::size_t index = started_++;
        std::unique_lock<std::mutex> taking(takingAhead_);
        lock.unlock();
        std::optional<stock::MovementTotals::Ahead> madeAhead = takenAhead(ahead_, openings_[index]->company);
        taking.unlock();
        open(index, std::move(madeAhead));
    }
}

void CompanyOpenings::open(std::size_t index, std::optional<stock::MovementTotals::Ahead> madeAhead) {
    Opening& opening = *openings_[index];
    const auto treated = static_cast<int>(index) + 1;
    const auto toTreat = static_cast<int>(openings_.size());
    try {
        opening.outcome = openCompany(
            opening.ctx, opening.company, [&] { opening.ctx.ui.showCompanies(treated, toTreat); },
            std::move(madeAhead), [&] { awaitTurn(index); });
    } catch (const TurnWithdrawn&) {
        opening.told.discard();
    } catch (...) {
        opening.escaped = std::current_exception();
    }
    opening.told.close();
}

void CompanyOpenings::awaitTurn(std::size_t index) {
    testStopPoint("awaiting-turn", openings_[index]->company.number);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return index < turns_ || withdrawn_; });
    if (index >= turns_) throw TurnWithdrawn{};
}

}  // namespace riapri
