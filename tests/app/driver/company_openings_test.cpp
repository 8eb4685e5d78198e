// The hand-off of the companies' openings between the run's thread and the two company threads,
// alone: a company step that stands for the real one (delays, failures, the work given up),
// so that every order the threads may take is quick to reach and ThreadSanitizer sees them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/driver/company_openings.h"
#include "run/run_context.h"
#include "run/turn.h"
#include "stock/totals_ahead.h"
#include "support/fixed_clock.h"
#include "support/scripted_operator.h"
#include "support/test_years.h"

namespace riapri {
namespace {

using namespace std::chrono_literals;

archive::Company company(int n, archive::CompanyState state = archive::CompanyState::ToOpen) {
    archive::Company made;
    made.number = n;
    made.closingArchive = "C:\\nessuna\\Azienda_" + std::to_string(n) + "\\dati.mdb";
    made.state = state;
    return made;
}

// What the company steps did, across their threads, in the order it happened.
class Happenings {
public:
    void add(const std::string& what) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            list_.push_back(what);
        }
        changed_.notify_all();
    }
    // Waits until `what` happened; false after a generous guard against a hang.
    bool awaitHappened(const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 60s, [&] { return std::find(list_.begin(), list_.end(), what) != list_.end(); });
    }
    bool happened(const std::string& what) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::find(list_.begin(), list_.end(), what) != list_.end();
    }
    // The place of `what` in the order; the size of the list when it never happened.
    std::size_t at(const std::string& what) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<std::size_t>(std::find(list_.begin(), list_.end(), what) - list_.begin());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> list_;
};

// Records that a company's work unwound, however it left.
struct Unwinding {
    Happenings& happenings;
    std::string name;
    ~Unwinding() { happenings.add(name + " unwound"); }
};

class CompanyOpeningsHandOff : public ::testing::Test {
protected:
    // A step that tells before and after its turn; `beforeTurn` runs first, on the company thread.
    CompanyOpenings::OpeningStep step(std::function<void(int)> beforeTurn = {}) {
        return [this, beforeTurn](RunContext& ctx, const archive::Company& which, const std::function<void()>& over,
                                  std::optional<stock::MovementTotals::Ahead>, const std::function<void()>& awaitTurn) {
            const std::string name = "company " + std::to_string(which.number);
            const Unwinding unwinding{happenings, name};
            happenings.add(name + " started");
            ctx.ui.appendEvent(name + " ahead");
            if (beforeTurn) beforeTurn(which.number);
            awaitTurn();
            happenings.add(name + " turn");
            ctx.ui.appendEvent(name + " durable");
            over();
            return report::CompanyOutcome{which.number, report::CompanyOutcome::Kind::Opened};
        };
    }

    test::ScriptedOperator ui;
    test::FixedClock clock;
    RunContext run{ui, clock, test::TestYears};
    stock::TotalsAhead ahead{{}};
    Happenings happenings;
};

// Two companies go ahead side by side, the second finishing its part before the first reaches its
// turn, yet what they tell reaches the operator in the run's order, each company whole.
TEST_F(CompanyOpeningsHandOff, TellsInTheRunsOrderWhateverOrderTheWorkTakes) {
    const std::vector<archive::Company> candidates{company(1), company(2), company(3)};
    CompanyOpenings openings(run, candidates, ahead, step([this](int n) {
                                 // The first waits until the second has gone ahead beside it.
                                 if (n == 1) {
                                     ASSERT_TRUE(happenings.awaitHappened("company 2 started"));
                                 }
                             }));
    for (const archive::Company& each : candidates) openings.decide(each);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(openings.next().number, n);

    EXPECT_EQ(ui.events, (std::vector<std::string>{"company 1 ahead", "company 1 durable", "company 2 ahead",
                                                   "company 2 durable", "company 3 ahead", "company 3 durable"}));
    // Never more than two at once: the third starts only once the first's turn has come.
    EXPECT_LT(happenings.at("company 1 turn"), happenings.at("company 3 started"));
    // And each turn in order.
    EXPECT_LT(happenings.at("company 1 turn"), happenings.at("company 2 turn"));
    EXPECT_LT(happenings.at("company 2 turn"), happenings.at("company 3 turn"));
}

// A company decided before the copies but whose opening-year archive was not made is skipped: its
// step never runs and the next turn is the following company's.
TEST_F(CompanyOpeningsHandOff, ACompanyNotToOpenIsSkipped) {
    const std::vector<archive::Company> candidates{company(1), company(2), company(3)};
    CompanyOpenings openings(run, candidates, ahead, step());
    // Decided late and out of order, as the copies end.
    openings.decide(company(3));
    openings.decide(company(2, archive::CompanyState::NotCopied));
    openings.decide(company(1));
    // Only the first decision counts.
    openings.decide(company(2));
    EXPECT_EQ(openings.next().number, 1);
    EXPECT_EQ(openings.next().number, 3);
    EXPECT_FALSE(happenings.happened("company 2 started"));
    EXPECT_EQ(ui.events, (std::vector<std::string>{"company 1 ahead", "company 1 durable", "company 3 ahead",
                                                   "company 3 durable"}));
}

// A failure that escapes a company's work is raised at its turn, after the companies before it
// have told everything, and the companies after it still open.
TEST_F(CompanyOpeningsHandOff, AFailureEscapingTheWorkIsRaisedAtItsTurn) {
    const std::vector<archive::Company> candidates{company(1), company(2), company(3)};
    CompanyOpenings openings(run, candidates, ahead, step([](int n) {
                                 if (n == 2) throw std::runtime_error("company 2 broke");
                             }));
    for (const archive::Company& each : candidates) openings.decide(each);
    EXPECT_EQ(openings.next().number, 1);
    try {
        openings.next();
        ADD_FAILURE() << "company 2's failure was not raised";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "company 2 broke");
    }
    EXPECT_EQ(openings.next().number, 3);
    // What company 2 told before it broke is passed on, in its place.
    EXPECT_EQ(ui.events, (std::vector<std::string>{"company 1 ahead", "company 1 durable", "company 2 ahead",
                                                   "company 3 ahead", "company 3 durable"}));
    EXPECT_FALSE(happenings.happened("company 2 turn"));
}

// However quickly a company's work ends, no work goes more than one company ahead of the last turn
// given: a thread freed by a company that failed at once waits before it starts the third.
TEST_F(CompanyOpeningsHandOff, NoWorkGoesMoreThanOneCompanyAheadOfTheTurns) {
    const std::vector<archive::Company> candidates{company(1), company(2), company(3)};
    CompanyOpenings openings(run, candidates, ahead, step([](int n) {
                                 if (n == 1) throw std::runtime_error("company 1 broke");
                             }));
    for (const archive::Company& each : candidates) openings.decide(each);
    ASSERT_TRUE(happenings.awaitHappened("company 1 unwound"));
    ASSERT_TRUE(happenings.awaitHappened("company 2 started"));
    // Ample time for a thread to start the third, were it allowed to; a correct hand-off never does.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(happenings.happened("company 3 started"));
    EXPECT_THROW(openings.next(), std::runtime_error);
    EXPECT_EQ(openings.next().number, 2);
    EXPECT_EQ(openings.next().number, 3);
    EXPECT_LT(happenings.at("company 2 turn"), happenings.at("company 3 turn"));
}

// A stop between two turns: the work waiting for a turn that will not come unwinds (its
// transactions roll back), nothing it told is passed on, and withdraw returns once it is done.
TEST_F(CompanyOpeningsHandOff, AStopGivesUpTheWorkWhoseTurnHasNotCome) {
    const std::vector<archive::Company> candidates{company(1), company(2), company(3), company(4)};
    CompanyOpenings openings(run, candidates, ahead, step());
    for (const archive::Company& each : candidates) openings.decide(each);
    EXPECT_EQ(openings.next().number, 1);
    // The next two go ahead as far as their turn before the stop comes.
    ASSERT_TRUE(happenings.awaitHappened("company 2 started"));
    ASSERT_TRUE(happenings.awaitHappened("company 3 started"));
    openings.withdraw();

    for (const char* unwound : {"company 2 unwound", "company 3 unwound"}) {
        EXPECT_TRUE(happenings.happened(unwound)) << unwound;
    }
    for (const char* never : {"company 2 turn", "company 3 turn", "company 4 started"}) {
        EXPECT_FALSE(happenings.happened(never)) << never;
    }
    EXPECT_EQ(ui.events, (std::vector<std::string>{"company 1 ahead", "company 1 durable"}));
}

// A stop before any turn, while a company is still undecided: the threads waiting for decisions
// let go, and the destructor alone gives everything up.
TEST_F(CompanyOpeningsHandOff, AStopBeforeAnyDecisionLeavesNothingRunning) {
    const std::vector<archive::Company> candidates{company(1), company(2)};
    {
        CompanyOpenings openings(run, candidates, ahead, step());
        openings.decide(company(1));
        ASSERT_TRUE(happenings.awaitHappened("company 1 started"));
    }
    EXPECT_TRUE(happenings.happened("company 1 unwound"));
    EXPECT_FALSE(happenings.happened("company 1 turn"));
    EXPECT_FALSE(happenings.happened("company 2 started"));
    EXPECT_TRUE(ui.events.empty()) << testing::PrintToString(ui.events);
}

}  // namespace
}  // namespace riapri
