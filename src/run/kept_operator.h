#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "run/operator.h"

namespace riapri {

class RunContext;

// The operator of work done on a thread other than the run's: everything the work tells is kept,
// in order, and passed on to the run's operator and log by the run's thread (passOn), exactly as
// if the work had told it there. The work asks nothing: a message box is answered at once, OK (a
// question No); the window is kept responsive by the run's thread, so yield does nothing.
class KeptOperator final : public Operator {
public:
    MsgAnswer messageBox(const std::string& text, MsgStyle style, const std::string& title) override;
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string& entry) override;
    void holdProgress(bool held) override;
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override;
    void showCompanies(int treated, int toTreat) override;
    void notify(const RunEvent& event) override;
    void setPointer(Pointer pointer) override;
    void yield() override {}
    void requestClose() override;
    void endApplication() override;

    // The work has told all it will.
    void close();
    // Passes on to `run` what was kept and what comes, as it comes, until close(); lets the window
    // process its events while it waits.
    void passOn(RunContext& run);
    // Forgets what was kept and whatever comes: the work's telling is not to be passed on.
    void discard();

private:
    enum class Call {
        MessageBox,
        ProgressText,
        Event,
        HoldProgress,
        Progress,
        Companies,
        Notify,
        Pointer,
        RequestClose,
        EndApplication,
    };
    // One call, with what it carried; fields a call does not use stay as they are.
    struct Told {
        Call call;
        std::string text = {};
        std::string title = {};
        int style = 0;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        RunEvent event{RunEvent::Kind::RunStarted};
    };

    void keep(Told told);
    static void tell(RunContext& run, const Told& told);

    std::mutex mutex_;
    std::condition_variable told_;
    std::vector<Told> kept_;
    bool closed_ = false;
    bool discarded_ = false;
};

}  // namespace riapri
