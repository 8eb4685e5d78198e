#include "run/kept_operator.h"

#include <chrono>
#include <cstddef>
#include <utility>

#include "run/run_context.h"

namespace riapri {

namespace {

// How long the run's thread waits for more before it lets the window process its events.
constexpr std::chrono::milliseconds WaitingAtMost{20};
// How many calls are passed on between two chances for the window to process its events: about
// one an article, as the steps give.
constexpr std::size_t YieldEvery = 4;

}  // namespace

void KeptOperator::keep(Told told, std::string_view text, std::string_view title, const RunEvent* event) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (discarded_) return;
        told.textStart = static_cast<std::uint32_t>(kept_.texts.size());
        told.textSize = static_cast<std::uint32_t>(text.size());
        kept_.texts.append(text).append(title);
        if (told.call == Call::MessageBox) told.done = title.size();
        if (event) {
            told.done = kept_.events.size();
            kept_.events.push_back(*event);
        }
        kept_.calls.push_back(told);
    }
    told_.notify_one();
}

MsgAnswer KeptOperator::messageBox(const std::string& text, MsgStyle style, const std::string& title) {
    keep({.call = Call::MessageBox, .number = static_cast<int>(style)}, text, title);
    return style == MsgStyle::YesNoExclamation ? MsgAnswer::No : MsgAnswer::Ok;
}

void KeptOperator::showProgressText(const std::string& text) { keep({.call = Call::ProgressText}, text); }

void KeptOperator::appendEvent(const std::string& entry) { keep({.call = Call::Event}, entry); }

void KeptOperator::holdProgress(bool held) { keep({.call = Call::HoldProgress, .number = held ? 1 : 0}); }

void KeptOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    keep({.call = Call::Progress, .number = static_cast<int>(unit), .done = done, .total = total});
}

void KeptOperator::showCompanies(int treated, int toTreat) {
    keep({.call = Call::Companies,
          .done = static_cast<std::uint64_t>(treated),
          .total = static_cast<std::uint64_t>(toTreat)});
}

void KeptOperator::notify(const RunEvent& event) { keep({.call = Call::Notify}, {}, {}, &event); }

void KeptOperator::setPointer(Pointer pointer) { keep({.call = Call::Pointer, .number = static_cast<int>(pointer)}); }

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
    kept_ = {};
}

void KeptOperator::passOn(RunContext& run) {
    for (;;) {
        Kept batch;
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            told_.wait_for(lock, WaitingAtMost, [this] { return !kept_.calls.empty() || closed_; });
            std::swap(batch, kept_);
            over = closed_ && batch.calls.empty();
        }
        if (over) return;
        // A company's work kept until its turn comes as one long batch: the window still gets to
        // process its events while it is passed on, as the steps let it.
        std::size_t sinceYield = 0;
        for (const Told& told : batch.calls) {
            tell(run, batch, told);
            if (++sinceYield == YieldEvery) {
                run.ui.yield();
                sinceYield = 0;
            }
        }
        run.ui.yield();
    }
}

// What the call does when the run's own thread makes it: RunContext::setProgressText is
// showProgressText then appendEvent, and addEvent writes the entry to the log as it would.
void KeptOperator::tell(RunContext& run, const Kept& kept, const Told& told) {
    const std::string text = kept.texts.substr(told.textStart, told.textSize);
    switch (told.call) {
        case Call::MessageBox:
            run.ui.messageBox(text, static_cast<MsgStyle>(told.number),
                              kept.texts.substr(told.textStart + told.textSize, told.done));
            break;
        case Call::ProgressText:
            run.ui.showProgressText(text);
            break;
        case Call::Event:
            run.addEvent(text);
            break;
        case Call::HoldProgress:
            run.ui.holdProgress(told.number != 0);
            run.log.hold(told.number != 0);
            break;
        case Call::Progress:
            run.ui.showProgress(static_cast<ProgressUnit>(told.number), told.done, told.total);
            break;
        case Call::Companies:
            run.ui.showCompanies(static_cast<int>(told.done), static_cast<int>(told.total));
            break;
        case Call::Notify:
            run.ui.notify(kept.events.at(told.done));
            break;
        case Call::Pointer:
            run.ui.setPointer(static_cast<Pointer>(told.number));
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
