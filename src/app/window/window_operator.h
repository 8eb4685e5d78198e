#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include <QObject>

#include "app/window/operation_view.h"
#include "run/operator.h"
#include "run/run_options.h"

class QWidget;

namespace riapri::window {

// How an operation of the window ended, told to the window with its last batch.
enum class OperationEnd {
    Returned,          // the operation returned, whatever its outcome (it told the operator)
    Failed,            // a failure got out of the operation; it was shown to the operator
    ApplicationEnded,  // a step ended the application
};

}  // namespace riapri::window

Q_DECLARE_METATYPE(riapri::window::ProgressBatch)
Q_DECLARE_METATYPE(riapri::window::OperationEnd)
Q_DECLARE_METATYPE(riapri::RunEvent)
Q_DECLARE_METATYPE(riapri::Pointer)

namespace riapri::window {

// The operator of the window's operations, which run on a thread of their own: what they tell
// travels to the window's thread by signals queued there (Qt::QueuedConnection) and is put on
// the controls by the OperationView; what they ask waits for the operator's answer there
// (Qt::BlockingQueuedConnection). The window's thread itself is never made to wait for an
// operation, nor re-entered by one.
//
// Thread rule: one thread at a time tells through it, the one running the window's operation
// (one operation at a time, FrmRiapri::operate) or, between operations, the window's own; the
// batch being gathered belongs to that thread. Called on the window's thread, a question is
// answered there at once and what is told is shown at the window's next turn of its event loop.
class WindowOperator final : public QObject, public Operator {
    Q_OBJECT

public:
    WindowOperator(QWidget& window, MessageAnswerer answerer);

    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) override;
    bool confirmTyped(const std::string& text, const std::string& expected) override;
    std::optional<std::string> askText(const std::string& prompt, const std::string& title);
    // The restore dialog, put to the operator on the window's thread: what to restore, or nothing.
    std::optional<RestoreChoice> chooseRestore(const RestoreSources& sources,
                                               const std::vector<CompanyOverview>& companies);
    // Answers askText and confirmTyped in place of the operator (the tests' scripted operator).
    void setTextAnswerer(TextAnswerer answerer) { view_.setTextAnswerer(std::move(answerer)); }

    // Texts and figures are gathered into a batch, sent at once where the operation is not in a
    // burst of per-article texts, else no more often than the batch interval, and in any case
    // before a question, an event, the pointer and the operation's end.
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string& entry) override;
    void holdProgress(bool held) override;
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void showCompanies(int treated, int toTreat) override;
    void notify(const RunEvent& event) override;
    void setPointer(Pointer pointer) override;
    // Sends the batch gathered when the batch interval has passed since the last one: the
    // window paints it while the operation goes on.
    void yield() override;
    // How often at most a burst's batch is sent; a test that must see every chance a run gives
    // sets zero.
    void setEventInterval(std::chrono::milliseconds interval) { eventInterval_ = interval; }
    // Closes the window as its close box does: the window decides whether the close goes ahead.
    void requestClose() override;
    void endApplication() override;

    // The operation is over: the rest of its batch, then `end`, reach the window.
    void finish(OperationEnd end);
    // The window is going away: from now on every question is answered as the operator's
    // dismissing it would be, without asking.
    void windowGone() { windowGone_ = true; }

    OperationView& view() { return view_; }

    // The options the operator chose on the window: the source list, the older-layout option and
    // the log option. Read on the window's thread, when an operation is started.
    RunOptions chosenOptions() const;

signals:
    void batchReady(const riapri::window::ProgressBatch& batch);
    void eventHappened(const riapri::RunEvent& event);
    void pointerChanged(riapri::Pointer pointer);
    void closeRequested();
    void applicationEndRequested();
    void operationFinished(riapri::window::OperationEnd end);

private:
    void sendBatch();
    // Runs `ask` on the window's thread and waits for its answer; `unanswered` when the window
    // went away first.
    template <class Answer, class Ask>
    Answer askOnWindowThread(Ask ask, Answer unanswered);

    QWidget& window_;
    OperationView view_;
    ProgressBatch batch_;
    bool progressHeld_ = false;
    std::atomic<bool> windowGone_ = false;
    std::chrono::steady_clock::time_point lastBatch_{};
    // A run yields several times per article, tens of thousands of times in all; a batch at each
    // of them would have the window repaint far more often than any operator can tell.
    std::chrono::milliseconds eventInterval_{15};
};

}  // namespace riapri::window
