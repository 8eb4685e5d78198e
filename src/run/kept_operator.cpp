#include "run/kept_operator.h"

#include <chrono>
#include <utility>

#include "run/run_context.h"

namespace riapri {

namespace {

// How long the run's thread waits for more before it lets the window process its events.
constexpr std::chrono::milliseconds WaitingAtMost{20};

}  // namespace

void KeptOperator::keep(Told told) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (discarded_) return;
        kept_.push_back(std::move(told));
    }
    told_.notify_one();
}

MsgAnswer KeptOperator::messageBox(const std::string& text, MsgStyle style, const std::string& title) {
    keep({.call = Call::MessageBox, .text = text, .title = title, .style = static_cast<int>(style)});
    return style == MsgStyle::YesNoExclamation ? MsgAnswer::No : MsgAnswer::Ok;
}

void KeptOperator::showProgressText(const std::string& text) { keep({.call = Call::ProgressText, .text = text}); }

void KeptOperator::appendEvent(const std::string& entry) { keep({.call = Call::Event, .text = entry}); }

void KeptOperator::holdProgress(bool held) { keep({.call = Call::HoldProgress, .style = held ? 1 : 0}); }

void KeptOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    keep({.call = Call::Progress, .style = static_cast<int>(unit), .done = done, .total = total});
}

void KeptOperator::showCompanies(int treated, int toTreat) {
    keep({.call = Call::Companies,
          .done = static_cast<std::uint64_t>(treated),
          .total = static_cast<std::uint64_t>(toTreat)});
}

void KeptOperator::notify(const RunEvent& event) {
    keep({.call = Call::Notify, .event = event});
}

void KeptOperator::setPointer(Pointer pointer) { keep({.call = Call::Pointer, .style = static_cast<int>(pointer)}); }

void KeptOperator::requestClose() { keep({.call = Call::RequestClose}); }

void KeptOperator::endApplication() { keep({.call = Call::EndApplication}); }

void KeptOperator::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    told_.notify_one();
}

void KeptOperator::discard() {
    const std::lock_guard<std::mutex> lock(mutex_);
    discarded_ = true;
    kept_.clear();
}

void KeptOperator::passOn(RunContext& run) {
    std::vector<Told> batch;
    for (;;) {
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            told_.wait_for(lock, WaitingAtMost, [this] { return !kept_.empty() || closed_; });
            batch.swap(kept_);
            over = closed_ && batch.empty();
        }
        if (over) return;
        for (const Told& told : batch) tell(run, told);
        batch.clear();
        run.ui.yield();
    }
}

// What the call does when the run's own thread makes it: RunContext::setProgressText is
// showProgressText then appendEvent, and addEvent writes the entry to the log as it would.
void KeptOperator::tell(RunContext& run, const Told& told) {
    switch (told.call) {
        case Call::MessageBox:
            run.ui.messageBox(told.text, static_cast<MsgStyle>(told.style), told.title);
            break;
        case Call::ProgressText:
            run.ui.showProgressText(told.text);
            break;
        case Call::Event:
            run.addEvent(told.text);
            break;
        case Call::HoldProgress:
            run.ui.holdProgress(told.style != 0);
            run.log.hold(told.style != 0);
            break;
        case Call::Progress:
            run.ui.showProgress(static_cast<ProgressUnit>(told.style), told.done, told.total);
            break;
        case Call::Companies:
            run.ui.showCompanies(static_cast<int>(told.done), static_cast<int>(told.total));
            break;
        case Call::Notify:
            run.ui.notify(told.event);
            break;
        case Call::Pointer:
            run.ui.setPointer(static_cast<Pointer>(told.style));
            break;
        case Call::RequestClose:
            run.ui.requestClose();
            break;
        case Call::EndApplication:
            run.ui.endApplication();
            break;
    }
}

}  // namespace riapri
