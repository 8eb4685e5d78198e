#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QPointer>

#include "app/window/application_pointer.h"
#include "app/window/control.h"
#include "app/window/message_box.h"
#include "run/operator.h"
#include "run/run_options.h"

class QWidget;

namespace riapri::window {

// What the run does to the window, done on the window's controls, found by their object names.
// Message boxes go to the answerer when one is given, else to a modal box over the window; while
// one waits for its answer the pointer is the ordinary arrow.
class WindowOperator final : public Operator {
public:
    WindowOperator(QWidget& window, MessageAnswerer answerer);

    MsgAnswer messageBox(const std::string& text, MsgStyle style, const std::string& title) override;
    // The operator types the company's number in a small dialog; true only when what was typed is
    // `expected`.
    bool confirmTyped(const std::string& text, const std::string& expected) override;
    // A line the operator types in a small dialog over the window, or nothing when cancelled.
    std::optional<std::string> askText(const std::string& prompt, const std::string& title);
    // Answers askText in place of the operator (the tests' scripted operator).
    void setTextAnswerer(std::function<std::optional<std::string>(const std::string& prompt)> answerer) {
        textAnswerer_ = std::move(answerer);
    }
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string& entry) override;
    // While held, the progress label takes only the text in force when the window next processes
    // its events: the texts in between would never be painted.
    void holdProgress(bool held) override;
    // The bar and the company count appear with the first figures of a run.
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void showCompanies(int treated, int toTreat) override;
    // Each event on the controls that show it: the progress marks, the company labels, the buttons
    // and the year boxes.
    void notify(const RunEvent& event) override;
    void setPointer(Pointer pointer) override;
    void yield() override;
    // How often at most a yield lets the window process its events; a test that must see every
    // chance a run gives sets zero.
    void setEventInterval(std::chrono::milliseconds interval) { eventInterval_ = interval; }
    // Closes the window as its close box does: the window decides whether the close goes ahead.
    void requestClose() override;
    void endApplication() override;

    // The run is over: the bar and the company count go, and the event list shows its newest
    // entry, the outcome.
    void endProgress();

    // The options the operator chose on the window: the source list, the older-layout option and
    // the log option.
    RunOptions chosenOptions() const;

private:
    void setTicked(Control checkBox, bool ticked);
    void setText(Control label, const std::string& text);
    template <class Widget>
    Widget& named(std::string_view objectName) const;
    // Puts the entries and figures the run gave since the last time on the window.
    void showPending();

    struct Progress {
        ProgressUnit unit;
        std::uint64_t done;
        std::uint64_t total;
    };
    struct Companies {
        int treated;
        int toTreat;
    };
    std::optional<Progress> progress_;
    std::optional<Companies> companies_;
    bool progressHeld_ = false;
    std::optional<std::string> progressText_;
    template <class Widget>
    Widget& control(Control which) const;

    QWidget& window_;
    // The controls found so far: a run reaches some of them several times per article, and a
    // search of the window's children by name at each time would cost more than the run's work.
    mutable std::map<Control, QPointer<QWidget>> found_;
    MessageAnswerer answerer_;
    std::function<std::optional<std::string>(const std::string& prompt)> textAnswerer_;
    ApplicationPointer pointer_;
    // When the window last processed its events at a yield: far in the past at first.
    std::chrono::steady_clock::time_point lastYield_{};
    // A run yields several times per article, tens of thousands of times in all; painting the
    // window at each of them would cost far more than the run itself, and no operator can tell
    // a few milliseconds from every time.
    std::chrono::milliseconds eventInterval_{15};
};

}  // namespace riapri::window
