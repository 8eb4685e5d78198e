#include "app/driver/company_openings.h"

#include <stdexcept>
#include <system_error>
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
                                 stock::TotalsAhead& ahead)
    : run_(run), ahead_(ahead) {
    for (const archive::Company& company : candidates) openings_.push_back(std::make_unique<Opening>(run, company));
    for (std::size_t i = 0; i < Threads && i < openings_.size(); ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // No thread to be had: fewer companies side by side, or each at its turn (next).
            break;
        }
    }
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

void CompanyOpenings::settle(const archive::Company& company) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const std::unique_ptr<Opening>& opening : openings_) {
            if (opening->company.number != company.number || opening->fate != Fate::Unsettled) continue;
            opening->company = company;
            opening->fate = company.state == archive::CompanyState::ToOpen ? Fate::Opens : Fate::DropsOut;
        }
    }
    changed_.notify_all();
}

void CompanyOpenings::skipDropped(std::size_t& index) const {
    while (index < openings_.size() && openings_[index]->fate == Fate::DropsOut) ++index;
}

report::CompanyOutcome CompanyOpenings::next() {
    Opening* opening = nullptr;
    std::size_t index = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        skipDropped(turns_);
        index = turns_;
        opening = openings_.at(index).get();
        if (opening->fate != Fate::Opens) throw std::logic_error("a company's turn came before its archive was made");
        ++turns_;
    }
    changed_.notify_all();
    // Without a thread of its own the company is worked on here, and told once it is over.
    if (threads_.empty()) open(index, takenAhead(ahead_, opening->company));
    opening->told.passOn(run_);
    if (opening->escaped) std::rethrow_exception(opening->escaped);
    return *opening->outcome;
}

// A thread's work: the next opening once its archive is made, as long as it is at most one
// ahead of the last turn given (two before the first).
void CompanyOpenings::work() {
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] {
            skipDropped(started_);
            return withdrawn_ || started_ >= openings_.size() ||
                   (openings_[started_]->fate == Fate::Opens && started_ <= turns_ + 1);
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
    // Called at the company's turn, when every candidate is settled.
    const auto over = [&] {
        int treated = 0;
        int toTreat = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            for (std::size_t i = 0; i < openings_.size(); ++i) {
                if (openings_[i]->fate != Fate::Opens) continue;
                ++toTreat;
                if (i <= index) ++treated;
            }
        }
        opening.ctx.ui.showCompanies(treated, toTreat);
    };
    try {
        opening.outcome =
            openCompany(opening.ctx, opening.company, over, std::move(madeAhead), [&] { awaitTurn(index); });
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
    lock.unlock();
    testStopPoint("turn-reached", openings_[index]->company.number);
}

}  // namespace riapri
