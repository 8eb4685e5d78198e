#include "run/deferred_operator.h"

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

void DeferredOperator::defer(DeferredCall call, std::string_view text, std::string_view title, const RunEvent* event) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (discarded_) return;
        call.textStart = static_cast<std::uint32_t>(deferred_.texts.size());
        call.textSize = static_cast<std::uint32_t>(text.size());
        deferred_.texts.append(text).append(title);
        if (call.kind == Kind::MessageBox) call.done = title.size();
        if (event) {
            call.done = deferred_.events.size();
            deferred_.events.push_back(*event);
        }
        deferred_.calls.push_back(call);
    }
    arrived_.notify_one();
}

MessageAnswer DeferredOperator::messageBox(const std::string& text, MessageStyle style, const std::string& title) {
    defer({.kind = Kind::MessageBox, .number = static_cast<int>(style)}, text, title);
    return style == MessageStyle::YesNoExclamation ? MessageAnswer::No : MessageAnswer::Ok;
}

void DeferredOperator::showProgressText(const std::string& text) { defer({.kind = Kind::ProgressText}, text); }

void DeferredOperator::appendEvent(const std::string& entry) { defer({.kind = Kind::Event}, entry); }

void DeferredOperator::holdProgress(bool held) { defer({.kind = Kind::HoldProgress, .number = held ? 1 : 0}); }

void DeferredOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    defer({.kind = Kind::Progress, .number = static_cast<int>(unit), .done = done, .total = total});
}

void DeferredOperator::showCompanies(int treated, int toTreat) {
    defer({.kind = Kind::Companies,
           .done = static_cast<std::uint64_t>(treated),
           .total = static_cast<std::uint64_t>(toTreat)});
}

void DeferredOperator::notify(const RunEvent& event) { defer({.kind = Kind::Notify}, {}, {}, &event); }

void DeferredOperator::setPointer(Pointer pointer) {
    defer({.kind = Kind::Pointer, .number = static_cast<int>(pointer)});
}

void DeferredOperator::requestClose() { defer({.kind = Kind::RequestClose}); }

void DeferredOperator::endApplication() { defer({.kind = Kind::EndApplication}); }

void DeferredOperator::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    arrived_.notify_one();
}

void DeferredOperator::discard() {
    const std::lock_guard<std::mutex> lock(mutex_);
    discarded_ = true;
    deferred_ = {};
}

void DeferredOperator::passOn(RunContext& run) {
    for (;;) {
        Deferred batch;
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            arrived_.wait_for(lock, WaitingAtMost, [this] { return !deferred_.calls.empty() || closed_; });
            std::swap(batch, deferred_);
            over = closed_ && batch.calls.empty();
        }
        if (over) return;
        // A company's work deferred until its turn comes as one long batch: the window still gets to
        // process its events while it is passed on, as the steps let it.
        std::size_t sinceYield = 0;
        for (const DeferredCall& call : batch.calls) {
            tell(run, batch, call);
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
void DeferredOperator::tell(RunContext& run, const Deferred& deferred, const DeferredCall& call) {
    const std::string text = deferred.texts.substr(call.textStart, call.textSize);
    switch (call.kind) {
        case Kind::MessageBox:
            run.ui.messageBox(text, static_cast<MessageStyle>(call.number),
                              deferred.texts.substr(call.textStart + call.textSize, call.done));
            break;
        case Kind::ProgressText:
            run.ui.showProgressText(text);
            break;
        case Kind::Event:
            run.addEvent(text);
            break;
        case Kind::HoldProgress:
            run.ui.holdProgress(call.number != 0);
            run.log.hold(call.number != 0);
            break;
        case Kind::Progress:
            run.ui.showProgress(static_cast<ProgressUnit>(call.number), call.done, call.total);
            break;
        case Kind::Companies:
            run.ui.showCompanies(static_cast<int>(call.done), static_cast<int>(call.total));
            break;
        case Kind::Notify:
            run.ui.notify(deferred.events.at(call.done));
            break;
        case Kind::Pointer:
            run.ui.setPointer(static_cast<Pointer>(call.number));
            break;
        case Kind::RequestClose:
            run.ui.requestClose();
            break;
        case Kind::EndApplication:
            run.ui.endApplication();
            break;
    }
}

}  // namespace riapri
