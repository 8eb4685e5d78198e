#pragma once

#include <functional>
#include <string>

#include "run/operator.h"

namespace riapri {

// The operator as the run's steps see it: everything goes to the window's operator, and the
// text of every message box is first handed to `logMessage`, so that errors and notices reach
// the log as well as the operator.
class LoggedOperator final : public Operator {
public:
    LoggedOperator(Operator& inner, std::function<void(const std::string&)> logMessage)
        : inner_(inner), logMessage_(std::move(logMessage)) {}

    MessageAnswer messageBox(const std::string& text, MessageStyle style, const std::string& title) override {
        logMessage_(text);
        return inner_.messageBox(text, style, title);
    }
    bool confirmTyped(const std::string& text, const std::string& expected) override {
        logMessage_(text);
        return inner_.confirmTyped(text, expected);
    }
    void showProgressText(const std::string& text) override { inner_.showProgressText(text); }
    void appendEvent(const std::string& entry) override { inner_.appendEvent(entry); }
    void holdProgress(bool held) override { inner_.holdProgress(held); }
    void showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) override {
        inner_.showProgress(unit, done, total);
    }
    void showCompanies(int treated, int toTreat) override { inner_.showCompanies(treated, toTreat); }
    void notify(const RunEvent& event) override { inner_.notify(event); }
    void setPointer(Pointer pointer) override { inner_.setPointer(pointer); }
    void yield() override { inner_.yield(); }
    void requestClose() override { inner_.requestClose(); }
    void endApplication() override { inner_.endApplication(); }

private:
    Operator& inner_;
    std::function<void(const std::string&)> logMessage_;
};

}  // namespace riapri
