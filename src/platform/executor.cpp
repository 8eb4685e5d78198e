#include "platform/executor.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>

namespace riapri {

namespace {

// Linux keeps 15 bytes of a thread's name; a longer one would be refused whole.
constexpr std::size_t NameBytes = 15;

// The number of a thread among several is kept whole: the name is cut before it.
std::string threadName(const std::string& name, std::size_t index, std::size_t threads) {
    const std::string number = threads == 1 ? "" : "-" + std::to_string(index + 1);
    return name.substr(0, NameBytes - std::min(number.size(), NameBytes)) + number;
}

}  // namespace

Executor::Executor(std::string name, std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this, own = threadName(name, i, threads)] { serve(own); });
        } catch (const std::system_error&) {
            // No more threads to be had: the work waits for those there are, or runs at submission.
            break;
        }
    }
}

Executor::~Executor() {
    std::deque<std::packaged_task<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        dropped.swap(queue_);
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::size_t Executor::discardQueued() {
    std::deque<std::packaged_task<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: a dropped work's captures may have destructors of their own.
    return dropped.size();
}

void Executor::enqueue(std::packaged_task<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    queued_.notify_one();
}

void Executor::serve(const std::string& name) {
    // Named from the thread itself, before any work, so that every report about the work shows it.
    pthread_setname_np(pthread_self(), name.c_str());
    for (;;) {
        std::packaged_task<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // A failure of the work is kept in its future by the task itself.
        job();
    }
}

}  // namespace riapri
