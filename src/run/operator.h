#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "run/run_event.h"

namespace riapri {

// Message box styles: buttons and icon.
enum class MessageStyle : int {
    Ok,                // OK, no icon
    OkExclamation,     // OK, exclamation icon
    YesNoExclamation,  // Yes and No, exclamation icon
    OkInformation,     // OK, information icon
};

// The button the operator pressed.
enum class MessageAnswer : int { Ok, Yes, No };

enum class Pointer : int { Default = 0, Busy = 11 };

// What a step's progress counts.
enum class ProgressUnit { Articles, Bytes };

// How long a progress text held back for a batch (Operator::holdProgress, LogFile::hold) may
// wait before it is shown or written out.
inline constexpr std::chrono::milliseconds ProgressHeldAtMost{100};

// Thrown after Operator::endApplication(): the application ends at once, so nothing of the run
// may go on. It is deliberately not a std::exception, so that no error trap of a step takes it.
struct ApplicationEnded {};

// Everything the run's steps do to the window goes through this interface, so that they run
// alike under the window, the unattended console and the tests.
class Operator {
public:
    virtual ~Operator() = default;

    // A modal message box; an empty title means the box has no title of its own.
    virtual MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) = 0;

    // A confirmation the operator must give by typing `expected` (a company's number, say), for a
    // step that takes work out of the live archives. True only when they typed it; an operator
    // that cannot ask answers no.
    virtual bool confirmTyped(const std::string& /*text*/, const std::string& /*expected*/) { return false; }

    // The progress label shows the text exactly as set.
    virtual void showProgressText(const std::string& text) = 0;
    // Appends an entry at the end of the event list.
    virtual void appendEvent(const std::string& entry) = 0;
    // While held, progress texts come many in a row, one per article: an operator may show them
    // in batches, none later than ProgressHeldAtMost after the previous batch, and shows all it
    // kept when released.
    virtual void holdProgress(bool /*held*/) {}

    // How far the current step is: `done` of `total` articles of the company, or bytes of the
    // safety copy. Operators that show no such figures need not override these.
    virtual void showProgress(ProgressUnit /*unit*/, std::uint64_t /*done*/, std::uint64_t /*total*/) {}
    // How many of the companies to treat have been treated.
    virtual void showCompanies(int /*treated*/, int /*toTreat*/) {}

    // What the run did or reached (run_event.h); operators that show none of it need not
    // override this.
    virtual void notify(const RunEvent& /*event*/) {}

    virtual void setPointer(Pointer pointer) = 0;
    // A moment in a long loop to hand what was told so far to the window, which shows it while
    // the step goes on (the window never runs its events inside a step).
    virtual void yield() = 0;
    // Asks the window to close (it runs its closing steps).
    virtual void requestClose() = 0;
    // Ends the application at once; the caller then throws ApplicationEnded.
    virtual void endApplication() = 0;
};

}  // namespace riapri
