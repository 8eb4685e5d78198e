#include "app/console/console_operator.h"

#include "platform/text/vb_text.h"

namespace riapri {

ConsoleOperator::ConsoleOperator(std::ostream& out, int sourceIndex, bool zeta)
    : out_(out), sourceIndex_(sourceIndex) {
    ticked_[Control::chklog] = true;
    ticked_[Control::chkZeta] = zeta;
}

MsgAnswer ConsoleOperator::messageBox(const std::string& text, MsgStyle style, const std::string&) {
    out_ << "message: " << riapri::text::Replace(text, "\r\n", " ") << std::endl;
    return style == MsgStyle::YesNoExclamation ? MsgAnswer::Yes : MsgAnswer::Ok;
}

void ConsoleOperator::showProgressText(const std::string& text) { out_ << "progress: " << text << std::endl; }

bool ConsoleOperator::isTicked(Control checkBox) const {
    const auto found = ticked_.find(checkBox);
    return found != ticked_.end() && found->second;
}

std::string ConsoleOperator::text(Control label) const {
    const auto found = texts_.find(label);
    return found == texts_.end() ? std::string() : found->second;
}

}  // namespace riapri
