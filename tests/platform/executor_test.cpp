#include "platform/executor.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <future>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"

namespace riapri {
namespace {

// The name the system keeps for the calling thread.
std::string ownThreadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct NamingCase {
    const char* label;
    std::string name;
    std::size_t threads;
    std::multiset<std::string> shown;
};

class ExecutorNames : public testing::TestWithParam<NamingCase> {};

// Each thread carries the executor's name, numbered when there are several, cut before its number
// to the length the system keeps. Every thread answers at once: each work waits until all have begun, so none takes
// two.
TEST_P(ExecutorNames, EachThreadIsNamedAsTheDebuggerShowsIt) {
    const NamingCase& c = GetParam();
    Executor executor(c.name, c.threads);
    ASSERT_EQ(executor.threadCount(), c.threads);
    std::mutex mutex;
    std::condition_variable allBegun;
    std::size_t begun = 0;
    std::vector<std::future<std::string>> names;
    for (std::size_t i = 0; i < c.threads; ++i) {
        names.push_back(executor.submit([&] {
            std::unique_lock<std::mutex> lock(mutex);
            ++begun;
            allBegun.notify_all();
            allBegun.wait(lock, [&] { return begun == c.threads; });
            return ownThreadName();
        }));
    }
    std::multiset<std::string> shown;
    for (auto& name : names) shown.insert(name.get());
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Executor, ExecutorNames,
    testing::Values(NamingCase{"OneThread", "prefetch", 1, {"prefetch"}},
                    NamingCase{"TwoThreads", "company", 2, {"company-1", "company-2"}},
                    NamingCase{"LongNameCut", "report-sections-reader", 1, {"report-sections"}},
                    NamingCase{
                        "LongNameCutWithNumbers", "company-openings", 2, {"company-openi-1", "company-openi-2"}}),
    [](const testing::TestParamInfo<NamingCase>& testInfo) { return testInfo.param.label; });

// A failure of the work reaches whoever waits for its result, as it was raised, and the thread
// goes on with the next work.
TEST(Executor, AFailureOfTheWorkIsRaisedByItsFuture) {
    Executor executor("failing");
    auto failed = executor.submit([]() -> int { throw Error(3218, "Could not update; currently locked."); });
    auto next = executor.submit([] { return 7; });
    try {
        failed.get();
        FAIL() << "the work's failure was lost";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 3218);
        EXPECT_EQ(error.description(), "Could not update; currently locked.");
    }
    EXPECT_EQ(next.get(), 7);
}

// One thread takes the work in the order it was submitted.
TEST(Executor, OneThreadTakesTheWorkInItsOrder) {
    Executor executor("ordered");
    std::vector<int> done;
    std::future<void> last;
    for (int i = 0; i < 20; ++i) last = executor.submit([&done, i] { done.push_back(i); });
    last.get();
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(done, expected);
}

// The destructor returns only once the work under way is over: what the work writes is there
// after it (a plain variable, which ThreadSanitizer would report were it written after the join).
TEST(Executor, TheDestructorWaitsForTheWorkUnderWay) {
    bool finished = false;
    std::promise<void> begun;
    std::promise<void> gate;
    auto executor = std::make_unique<Executor>("waited");
    executor->submit([&] {
        begun.set_value();
        gate.get_future().wait();
        finished = true;
    });
    begun.get_future().wait();
    std::thread opener([&] { gate.set_value(); });
    executor.reset();
    EXPECT_TRUE(finished);
    opener.join();
}

// Work not yet begun is dropped, and whoever waits for it learns so instead of waiting for ever.
TEST(Executor, WorkNotYetBegunIsDroppedWithABrokenPromise) {
    std::promise<void> begun;
    std::promise<void> gate;
    Executor executor("dropping");
    auto first = executor.submit([&] {
        begun.set_value();
        gate.get_future().wait();
        return 1;
    });
    bool secondRan = false;
    auto second = executor.submit([&] { secondRan = true; });
    begun.get_future().wait();
    EXPECT_EQ(executor.discardQueued(), 1U);
    gate.set_value();
    EXPECT_EQ(first.get(), 1);
    try {
        second.get();
        FAIL() << "dropped work reported done";
    } catch (const std::future_error& error) {
        EXPECT_EQ(error.code(), std::future_errc::broken_promise);
    }
    EXPECT_FALSE(secondRan);
}

// With no thread the work is done on the submitting thread, at once: an executor the system gave
// no thread still does all of it.
TEST(Executor, WithoutAThreadTheWorkIsDoneAtSubmission) {
    Executor executor("none", 0);
    EXPECT_EQ(executor.threadCount(), 0U);
    auto where = executor.submit([] { return std::this_thread::get_id(); });
    EXPECT_EQ(where.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(where.get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace riapri
