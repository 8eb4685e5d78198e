#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "run/operator.h"

namespace riapri {

// The operator of the console modes: answers the confirmation as `Answers` say (by default Yes, as
// the unattended run does, and no to a typed confirmation) and OK to every other message box, and writes one line per
// progress text ("progress: " + text) and per message box
// ("message: " + text) to `out`, in the order they happen, line breaks inside a text written as
// spaces. The safety copy's bytes copied are written as "progress: " lines too, at most once a
// second. Every line is flushed at once, except while progress is held: then the lines are
// flushed together, none later than ProgressHeldAtMost after the previous flush.
class ConsoleOperator : public Operator {
public:
    using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

    // How the confirmations are answered: a Yes/No box (its text given), and a confirmation to be
    // typed (its text and what must be typed). Either may be left empty for the default.
    struct Answers {
        std::function<bool(const std::string& text)> yesNo;
        std::function<bool(const std::string& text, const std::string& expected)> typed;
    };

    explicit ConsoleOperator(
        std::ostream& out, MonotonicClock now = [] { return std::chrono::steady_clock::now(); }, Answers answers = {});

    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) override;
    bool confirmTyped(const std::string& text, const std::string& expected) override;
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string&) override {}
    void holdProgress(bool held) override;
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void setPointer(Pointer) override {}
    void yield() override {}
    void requestClose() override { closeRequested_ = true; }
    void endApplication() override {}

    bool closeRequested() const { return closeRequested_; }

private:
    std::ostream& out_;
    MonotonicClock now_;
    Answers answers_;
    std::optional<std::chrono::steady_clock::time_point> lastFigures_;
    bool held_ = false;
    std::chrono::steady_clock::time_point lastFlush_{};
    bool closeRequested_ = false;
};

// The line of the safety copy's figures: "copia di salvataggio: " + percent + "% (" + done +
// " di " + total + " byte)".
std::string copyFigures(std::uint64_t done, std::uint64_t total);

}  // namespace riapri
