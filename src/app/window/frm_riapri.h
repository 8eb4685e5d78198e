#pragma once

#include <functional>

#include <QWidget>

#include "app/window/message_box.h"
#include "app/window/window_operator.h"
#include "run/run_context.h"

namespace riapri {

class Clock;

// The main window: the year boxes, the source choice, the run button, the re-carry button and the
// button that undoes one company's opening, the progress marks and the event list. It owns the run context for its
// whole life.
//
// A run lets the window process events in its long loops, so the window keeps two promises of
// its own while a run is in progress: a click on the run button starts nothing, and a request to
// close the window is held until the run returns, when the window closes.
class FrmRiapri final : public QWidget {
    Q_OBJECT

public:
    // `answerer`, when given, answers the message boxes in place of the operator.
    FrmRiapri(const Clock& clock, FiscalYears years, window::MessageAnswerer answerer = {}, QWidget* parent = nullptr);
    ~FrmRiapri() override;

    RunContext& context() { return ctx_; }
    window::WindowOperator& windowOperator() { return operator_; }
    bool runInProgress() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    // Runs one operation of the window's (a run, a re-carry, an undo) with the window's promises:
    // one at a time, a close held until it returns, the operation buttons off meanwhile.
    // After an operation other than the run, the run button is on again too: the run leaves it as
    // its own steps left it, but an undone opening is there to be run again.
    void operate(const std::function<void()>& operation, bool runButtonAfter = true);
    void setOperationsEnabled(bool enabled);
    // Asks which company's opening to undo, then undoes it.
    void undoClicked();

    window::WindowOperator operator_;
    RunContext ctx_;
    bool running_ = false;
    bool closeHeld_ = false;
};

}  // namespace riapri
