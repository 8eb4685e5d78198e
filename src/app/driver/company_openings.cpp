#include "app/driver/company_openings.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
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

CompanyOpenings::CompanyOpenings(RunContext& run, const std::vector<archive::Company>& candidates,
                                 stock::TotalsAhead& ahead, OpeningStep step)
    : run_(run),
      ahead_(ahead),
      step_(std::move(step)),
      companyThreads_("company", std::min(Threads, candidates.size())) {
    for (const archive::Company& company : candidates) openings_.push_back(std::make_unique<Opening>(run, company));
    // Without a thread each company is worked on by the run's thread, at its turn (next).
    for (std::size_t i = 0; i < companyThreads_.threadCount(); ++i) {
        workers_.push_back(companyThreads_.submit([this] { work(); }));
    }
}

CompanyOpenings::~CompanyOpenings() { withdraw(); }

void CompanyOpenings::withdraw() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        withdrawn_ = true;
    }
    changed_.notify_all();
    for (std::future<void>& worker : workers_) {
        if (worker.valid()) worker.wait();
    }
}

void CompanyOpenings::decide(const archive::Company& company) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const std::unique_ptr<Opening>& opening : openings_) {
            if (opening->company.number != company.number || opening->decision != Decision::Pending) continue;
            opening->company = company;
            opening->decision = company.state == archive::CompanyState::ToOpen ? Decision::Open : Decision::Skip;
        }
    }
    changed_.notify_all();
}

std::size_t CompanyOpenings::notSkipped(std::size_t index) const {
    while (index < openings_.size() && openings_[index]->decision == Decision::Skip) ++index;
    return index;
}

report::CompanyOutcome CompanyOpenings::next() {
    Opening* opening = nullptr;
    std::size_t index = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        index = notSkipped(turns_);
        opening = openings_.at(index).get();
        if (opening->decision != Decision::Open) {
            throw std::logic_error("a company's turn came before its archive was made");
        }
        turns_ = index + 1;
    }
    changed_.notify_all();
    if (workers_.empty()) open(index, takenAhead(ahead_, opening->company));
    // Returns once the work closed its operator: its outcome and failure are written by then.
    opening->deferred.passOn(run_);
    if (opening->escaped) std::rethrow_exception(opening->escaped);
    return *opening->outcome;
}

// A company thread's work: the next opening once its archive is made, as long as it is at most
// one ahead of the last turn given (two before the first).
void CompanyOpenings::work() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] {
            const std::size_t index = notSkipped(started_);
            return withdrawn_ || index >= openings_.size() ||
                   (openings_[index]->decision == Decision::Open && index <= turns_ + 1);
        });
        started_ = notSkipped(started_);
        if (withdrawn_ || started_ >= openings_.size()) return;
        const std::size_t index = started_++;
        // Hand-off: takingAhead_ is taken before mutex_ is let go, so that the other thread, which
        // may claim the next opening as soon as mutex_ is free, takes its totals after this one.
        std::unique_lock<std::mutex> taking(takingAhead_);
        lock.unlock();
        std::optional<stock::MovementTotals::Ahead> madeAhead;
        try {
            madeAhead = takenAhead(ahead_, openings_[index]->company);
        } catch (const std::exception&) {
            // No totals made ahead: the recomputation sums them itself.
        }
        taking.unlock();
        open(index, std::move(madeAhead));
    }
}

void CompanyOpenings::open(std::size_t index, std::optional<stock::MovementTotals::Ahead> madeAhead) {
    Opening& opening = *openings_[index];
    // Called at the company's turn, when every candidate is decided.
    const auto over = [&] {
        int treated = 0;
        int toTreat = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (std::size_t i = 0; i < openings_.size(); ++i) {
                if (openings_[i]->decision != Decision::Open) continue;
                ++toTreat;
                if (i <= index) ++treated;
            }
        }
        opening.ctx.ui.showCompanies(treated, toTreat);
    };
    try {
        opening.outcome = step_(opening.ctx, opening.company, over, std::move(madeAhead), [&] { awaitTurn(index); });
    } catch (const TurnWithdrawn&) {
        opening.deferred.discard();
    } catch (...) {
        opening.escaped = std::current_exception();
    }
    opening.deferred.close();
}

void CompanyOpenings::awaitTurn(std::size_t index) {
    testStopPoint("awaiting-turn", openings_[index]->company.number);
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return index < turns_ || withdrawn_; });
    if (index >= turns_) throw TurnWithdrawn{};
    lock.unlock();
    testStopPoint("turn-reached", openings_[index]->company.number);
}

}  // namespace riapri
