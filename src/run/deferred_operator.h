#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "run/operator.h"

namespace riapri {

class RunContext;

// The operator of work done on a thread other than the run's: everything the work tells is
// deferred, in order, and passed on to the run's operator and log by the run's thread (passOn),
// exactly as if the work had told it there. The work asks nothing: a message box is answered at
// once, OK (a question No); yield does nothing, as the work's thread has no window to keep alive.
//
// Thread rule: one work thread makes the Operator calls, then discard() or close(); one other
// thread, the run's, calls passOn(). What is deferred is guarded by mutex_, a leaf lock: the run's
// operator is called with it let go. Whatever the work wrote before close() is seen by the run's
// thread once passOn() returns.
class DeferredOperator final : public Operator {
public:
    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) override;
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string& entry) override;
    void holdProgress(bool held) override;
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void showCompanies(int treated, int toTreat) override;
    void notify(const RunEvent& event) override;
    void setPointer(Pointer pointer) override;
    void yield() override {}
    void requestClose() override;
    void endApplication() override;

    // The work has told all it will.
    void close();
    // Passes on to `run` what was deferred and what comes, as it comes, until close(); lets the window
    // process its events while it waits.
    void passOn(RunContext& run);
    // Forgets what was deferred and whatever comes: the work's telling is not to be passed on.
    void discard();

private:
    enum class Kind {
        MessageBox,
        ProgressText,
        Event,
        HoldProgress,
        Progress,
        Companies,
        Notify,
        Pointer,
        RequestClose,
        EndApplication,
    };
    // One call, with what it carried: its texts lie in `texts` (the title right after the text),
    // a notified event in `events`. Kept small, as a company's work may tell a hundred thousand
    // things before its turn comes.
    struct DeferredCall {
        Kind kind;
        int number = 0;  // the message box's style, the progress unit, held or not, the pointer
        std::uint32_t textStart = 0;
        std::uint32_t textSize = 0;
        std::uint64_t done = 0;  // or the title's size, or the event's place in `events`
        std::uint64_t total = 0;
    };
    struct Deferred {
        std::deque<DeferredCall> calls;
        std::string texts;
        std::vector<RunEvent> events;
    };

    void defer(DeferredCall call, std::string_view text = {}, std::string_view title = {},
               const RunEvent* event = nullptr);
    static void tell(RunContext& run, const Deferred& deferred, const DeferredCall& call);

    std::mutex mutex_;
    std::condition_variable arrived_;
    Deferred deferred_;
    bool closed_ = false;
    bool discarded_ = false;
};

}  // namespace riapri
