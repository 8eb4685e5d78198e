#include "app/console/console_operator.h"

namespace riapri {

ConsoleOperator::ConsoleOperator(std::ostream& out, int sourceIndex, bool zeta)
    : out_(out), sourceIndex_(sourceIndex) {
    ticked_[Control::chklog] = true;
    ticked_[Control::chkZeta] = zeta;
}

MsgAnswer ConsoleOperator::messageBox(const std::string& text, MsgStyle style, const std::string&) {
    std::string line = text;
    for (std::size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at + 1)) {
        line.replace(at, 2, " ");
    }
    out_ << "message: " << line << std::endl;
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
