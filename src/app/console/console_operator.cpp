/*
 * The console side of the Operator. Message boxes and progress texts become single "message:" or
 * "progress:" lines on one stream, and confirmations go to the optional Answers callbacks. Byte
 * progress is limited by the injected monotonic clock. holdProgress switches showProgressText
 * between flushing every line and flushing at most once per ProgressHeldAtMost, counted from
 * lastFlush_.
 */
#include "app/console/console_operator.h"

#include "run/one_line.h"

namespace riapri {

ConsoleOperator::ConsoleOperator(std::ostream& out, MonotonicClock now, Answers answers)
    : out_(out), now_(std::move(now)), answers_(std::move(answers)) {}

MessageAnswer ConsoleOperator::messageBox(const std::string& text, MessageStyle style, const std::string&) {
    out_ << "message: " << oneLine(text) << std::endl;
    if (style != MessageStyle::YesNoExclamation) return MessageAnswer::Ok;
    // An empty yesNo callback counts as Yes, and any style other than YesNoExclamation is answered
    // OK without asking.
    return !answers_.yesNo || answers_.yesNo(text) ? MessageAnswer::Yes : MessageAnswer::No;
}

bool ConsoleOperator::confirmTyped(const std::string& text, const std::string& expected) {
    out_ << "message: " << oneLine(text) << std::endl;
    // An empty typed callback refuses, so a typed confirmation is never given by default.
    return answers_.typed && answers_.typed(text, expected);
}

void ConsoleOperator::showProgressText(const std::string& text) {
    out_ << "progress: " << oneLine(text) << '\n';
    if (!held_) {
        out_.flush();
        return;
    }
    const auto now = now_();
    if (now - lastFlush_ < ProgressHeldAtMost) return;
    out_.flush();
    lastFlush_ = now;
}

void ConsoleOperator::holdProgress(bool held) {
    out_.flush();
    held_ = held;
    lastFlush_ = now_();
}

void ConsoleOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    // The articles are listed one by one already; only the copy's bytes need figures.
    if (unit != ProgressUnit::Bytes) return;
    const auto now = now_();
    // The first byte figure is printed at once, since lastFigures_ starts empty; later ones only a
    // full second after the last one printed.
    if (lastFigures_ && now - *lastFigures_ < std::chrono::seconds(1)) return;
    lastFigures_ = now;
    out_ << "progress: " << copyFigures(done, total) << std::endl;
}

std::string copyFigures(std::uint64_t done, std::uint64_t total) {
    // A zero total counts as finished and a done beyond total is capped: done 250 of total 1000
    // gives 25.
    const std::uint64_t percent = total == 0 ? 100 : (done >= total ? 100 : done * 100 / total);
    return "copia di salvataggio: " + std::to_string(percent) + "% (" + std::to_string(done) + " di " +
           std::to_string(total) + " byte)";
}

}  // namespace riapri
