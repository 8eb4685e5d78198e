#pragma once

#include <functional>
#include <future>
#include <vector>

#include <QWidget>

#include "app/driver/company_overview.h"
#include "app/window/message_box.h"
#include "app/window/window_operator.h"
#include "platform/executor.h"
#include "run/run_context.h"

namespace riapri {

class Clock;

// The main window: the year boxes, the source choice, the run button, the re-carry button, the
// button that undoes one company's opening and the one that restores from a safety copy, the
// progress marks and the event list. It owns the run context for its whole life.
//
// Each operation (a run, a re-carry, an undo, a restore), and the readings at start, work on the
// window's one operation thread, one after another, and tell the window through its operator
// (window/window_operator.h); the window's thread stays free to paint and to answer. The window keeps its promises
// meanwhile: the operation buttons are off, so that no click is taken and silently dropped, and a request to close the
// window is held until the operation is over, when the window closes.
class FrmRiapri final : public QWidget {
    Q_OBJECT

public:
    // `answerer`, when given, answers the message boxes in place of the operator.
    FrmRiapri(const Clock& clock, FiscalYears years, window::MessageAnswerer answerer = {}, QWidget* parent = nullptr);
    // Waits for an operation still at work (the application ended under it), its questions
    // answered as dismissed.
    ~FrmRiapri() override;

    // Only while no operation is at work: an operation owns the context until it is over.
    RunContext& context() { return ctx_; }
    window::WindowOperator& windowOperator() { return operator_; }
    bool runInProgress() const { return running_; }
    // Until the readings at start are done, every operation button is off (companiesShown ends them).
    bool startingUp() const { return startingUp_; }

signals:
    // The operation the window started is over, and the window shows how it ended.
    void operationOver();
    // The window has read again which companies the installation holds and which of them the
    // program opened, and set the re-carry and undo buttons by it.
    void companiesShown();
    // At start, the window has told in its event list which companies the program opened have a
    // closing year that changed since their stock was carried (none may have).
    void closingYearsTold();
    // From the operation's thread to the window's: the companies read.
    void companiesRead(const std::vector<riapri::CompanyOverview>& companies);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Operation { Run, Recarry, UndoOpening, Restore };

    void load();
    // Starts `work`, one of the window's operations, on its own thread, with the operation buttons
    // off; nothing when one is at work already.
    void operate(Operation which, std::function<void()> work);
    void operationEnded(window::OperationEnd end);
    void eventSeen(const RunEvent& event);
    // The re-carry and undo buttons: on only within the opening year, with no operation at work,
    // when some company's opening-year archive holds the program's opening.
    void setOperationButtons();
    // Reads the companies again on the operation's thread, after whatever is at work there.
    void readCompanies();
    // The start-up readings, on the operation's thread: the companies, and the opened companies
    // whose closing year changed since the carry, each told in the event list, so that the
    // operator knows a re-carry is due before pressing anything. The operation buttons come on
    // only once they are done.
    void readAtStart();
    void showCompanies(const std::vector<CompanyOverview>& companies);
    // Asks which company's opening to undo, then undoes it.
    void undoClicked();
    // Lists what can be restored, asks what to restore, then restores it, with the restore's own
    // confirmation.
    void restoreClicked();

    window::WindowOperator operator_;
    RunContext ctx_;
    bool running_ = false;
    // Until the start-up readings are done: no operation starts and no question is asked.
    bool startingUp_ = true;
    // Whether today lies within the opening year, as decided at load.
    bool runAllowed_ = false;
    bool closeHeld_ = false;
    Operation current_ = Operation::Run;
    // What the current run has reached: the run button comes back after a run only when it
    // recomputed some company's stock, or when it never started.
    bool runStarted_ = false;
    bool stockRecomputed_ = false;
    // The installation's companies as last read; empty until read, or when it cannot be found.
    std::vector<CompanyOverview> companies_;
    // The thread of the window's operations, and the one at work; last, so that it is waited for
    // before anything it uses goes.
    Executor operationThread_{"operation"};
    std::future<void> operation_;
};

}  // namespace riapri

Q_DECLARE_METATYPE(std::vector<riapri::CompanyOverview>)
