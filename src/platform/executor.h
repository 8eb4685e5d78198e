#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace riapri {

// Every thread of the program other than its main one is started by an Executor: a few threads of
// one name (as a debugger, `top -H` and ThreadSanitizer show them), taking the work submitted to
// them in the order it came, and joined by the executor's destructor.
//
// Thread rule: an executor is owned by the object whose work it runs (a prefetcher, the company
// openings, the report's sections, the window's operation), declared after every member that work
// uses, so that it joins before they go. submit() may be called from any thread. The work shares
// nothing with the submitting thread but what it returns through its future and what its owner
// guards with a mutex; above all no database connection or engine crosses from one thread to
// another (docs/architecture.md, "Threads").
class Executor {
public:
    // Starts up to `threads` threads named `name`, or name-1, name-2... when more than one (the name
    // cut so that it fits, with its number, in the 15 bytes the system keeps). A thread the system refuses is no
    // failure: the executor works with those it has, and with none it runs each work on the submitting thread, at
    // submission.
    explicit Executor(std::string name, std::size_t threads = 1);
    // Drops the work not yet begun (discardQueued) and waits for the work under way: whoever needs
    // that to end sooner tells it so first. Never destroyed on a thread that work under way waits
    // for (the window's, while the operation waits for an answer): the two would wait for ever.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // How many threads it has: 0 when the system gave none.
    std::size_t threadCount() const noexcept { return threads_.size(); }

    // Queues `work`; its future gives its result, or raises what it raised.
    template <class Work>
    std::future<std::invoke_result_t<Work&>> submit(Work work) {
        std::packaged_task<std::invoke_result_t<Work&>()> task(std::move(work));
        auto result = task.get_future();
        if (threads_.empty()) {
            task();
        } else {
            enqueue(std::packaged_task<void()>([task = std::move(task)]() mutable { task(); }));
        }
        return result;
    }

    // Drops the work not yet begun: its futures raise std::future_error (broken_promise). Returns
    // how many were dropped.
    std::size_t discardQueued();

private:
    void enqueue(std::packaged_task<void()> job);
    void serve(const std::string& name);

    std::mutex mutex_;  // guards queue_ and ending_; a leaf: no other lock is taken under it
    std::condition_variable queued_;
    std::deque<std::packaged_task<void()>> queue_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace riapri
