#pragma once

#include <map>
#include <ostream>
#include <string>

#include "run/operator.h"

namespace riapri {

// The operator of the unattended mode: answers Yes to the confirmation and OK to every other
// message box, and writes one line per progress text ("progress: " + text) and per message box
// ("message: " + text, line breaks as blanks) to `out`, in the order they happen.
class ConsoleOperator : public Operator {
public:
    ConsoleOperator(std::ostream& out, int sourceIndex, bool zeta);

    MsgAnswer messageBox(const std::string& text, MsgStyle style, const std::string& title) override;
    void showProgressText(const std::string& text) override;
    void appendEvent(const std::string&) override {}
    void setTicked(Control checkBox, bool ticked) override { ticked_[checkBox] = ticked; }
    bool isTicked(Control checkBox) const override;
    int selectedIndex(Control) const override { return sourceIndex_; }
    void setText(Control label, const std::string& text) override { texts_[label] = text; }
    std::string text(Control label) const override;
    void setEnabled(Control, bool) override {}
    void setLocked(Control, bool) override {}
    void setPointer(Pointer) override {}
    void yield() override {}
    void requestClose() override { closeRequested_ = true; }
    void endApplication() override {}

    bool closeRequested() const { return closeRequested_; }

private:
    std::ostream& out_;
    int sourceIndex_;
    std::map<Control, bool> ticked_;
    std::map<Control, std::string> texts_;
    bool closeRequested_ = false;
};

}  // namespace riapri
