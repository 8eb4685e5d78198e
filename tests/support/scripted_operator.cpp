/*
 * Stands in for the operator in tests by recording each call of a run instead of showing anything.
 * Every override except showProgress adds a tagged entry to `calls`, and most also add a typed
 * record to a vector of their own, so a test can check both the interleaved order and the details.
 * Message boxes and typed confirmations are answered from queues read from the front, with fixed
 * answers once a queue is empty. The onMessage and onYield hooks let a test act in the middle of a
 * run.
 */
#include "support/scripted_operator.h"

namespace riapri::test {

// Each kind gets a fixed word, followed by the number or text that kind carries, e.g.
// CompaniesFound with number 2 gives "companies-found 2".
std::string eventName(const RunEvent& event) {
    switch (event.kind) {
        case RunEvent::Kind::RunStarted:
            return "run-started";
        case RunEvent::Kind::RunOver:
            return "run-over";
        case RunEvent::Kind::CompaniesFound:
            return "companies-found " + std::to_string(event.number);
        case RunEvent::Kind::CompanyStarted:
            return "company-started " + std::to_string(event.number);
        case RunEvent::Kind::CompanyNamed:
            return "company-named " + event.text;
        case RunEvent::Kind::SafetyCopyStarted:
            return "safety-copy-started";
        case RunEvent::Kind::StockRecomputed:
            return "stock-recomputed";
        case RunEvent::Kind::OpeningArchivePurged:
            return "opening-archive-purged";
        case RunEvent::Kind::OpeningMovementsWritten:
            return "opening-movements-written";
    }
    // Reached only for a kind value that no case names, since every case returns.
    return "?";
}

// The hook runs before an answer is taken, so it can still push onto `answers` for this very box.
// With `answers` empty, a YesNoExclamation box gets Yes and a box of any other style gets Ok.
MessageAnswer ScriptedOperator::messageBox(const std::string& text, MessageStyle style, const std::string& title) {
    calls.push_back("message: " + text);
    messages.push_back({text, style, title});
    if (onMessage) onMessage(text);
    if (!answers.empty()) {
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return style == MessageStyle::YesNoExclamation ? MessageAnswer::Yes : MessageAnswer::Ok;
}

// The expected text is not compared; the answer comes only from the script, and an empty script
// refuses.
bool ScriptedOperator::confirmTyped(const std::string& text, const std::string&) {
    calls.push_back("typed: " + text);
    if (typedAnswers.empty()) return false;
    const bool answer = typedAnswers.front();
    typedAnswers.pop_front();
    return answer;
}

void ScriptedOperator::showProgressText(const std::string& text) {
    calls.push_back("progress: " + text);
    progressTexts.push_back(text);
}

// Only the figures are kept, and nothing goes into `calls`, so counting `calls` entries is not
// affected by how often progress is reported.
void ScriptedOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    figures.push_back({unit, done, total});
}

void ScriptedOperator::appendEvent(const std::string& entry) {
    calls.push_back("event: " + entry);
    events.push_back(entry);
}

void ScriptedOperator::notify(const RunEvent& event) {
    calls.push_back("notify: " + eventName(event));
    notified.push_back(event);
}

void ScriptedOperator::setPointer(Pointer value) {
    // The entry shows the enum's integer value, not its name.
    calls.push_back("pointer: " + std::to_string(static_cast<int>(value)));
    pointer = value;
}

void ScriptedOperator::yield() {
    calls.push_back("yield");
    // The count goes up before the hook runs, so a hook that reads `yields` sees this yield
    // already counted.
    ++yields;
    if (onYield) onYield();
}

void ScriptedOperator::requestClose() {
    calls.push_back("close");
    closeRequested = true;
}

void ScriptedOperator::endApplication() {
    calls.push_back("end");
    ended = true;
}

}  // namespace riapri::test
