#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "run/operator.h"

namespace riapri::test {

// The operator of the tests: records every call in order and answers message boxes from a
// script (by default Yes to a Yes/No box and OK to any other).
// An event as the operator's record of calls names it: "run-started", "companies-found 2",
// "company-named ACME", ...
std::string eventName(const RunEvent& event);

class ScriptedOperator : public Operator {
public:
    struct Message {
        std::string text;
        MessageStyle style;
        std::string title;
    };

    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) override;
    // Recorded as "typed: <text>"; answered from `typedAnswers`, no when it is empty.
    bool confirmTyped(const std::string& text, const std::string& expected) override;
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string& entry) override;
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void notify(const RunEvent& event) override;
    void setPointer(Pointer pointer) override;
    void yield() override;
    void requestClose() override;
    void endApplication() override;

    // Answers for the next message boxes, in order.
    std::deque<MessageAnswer> answers;
    std::deque<bool> typedAnswers;
    // Called at every yield, so a test can act in the middle of a step.
    std::function<void()> onYield;
    // Called with the text of every message box before it is answered.
    std::function<void(const std::string&)> onMessage;

    // What happened, in order: "message: <text>", "progress: <text>", "event: <text>",
    // "notify: <what>" (eventName), "pointer: <value>", "yield", "close", "end".
    std::vector<std::string> calls;
    std::vector<Message> messages;
    std::vector<std::string> progressTexts;
    std::vector<std::string> events;
    // The figures of showProgress, in order (kept out of `calls`: there are many).
    struct Figures {
        ProgressUnit unit;
        std::uint64_t done;
        std::uint64_t total;
    };
    std::vector<Figures> figures;
    std::vector<RunEvent> notified;
    bool notifiedOf(RunEvent::Kind kind) const {
        for (const RunEvent& event : notified) {
            if (event.kind == kind) return true;
        }
        return false;
    }
    Pointer pointer = Pointer::Default;
    int yields = 0;
    bool closeRequested = false;
    bool ended = false;
};

}  // namespace riapri::test
