#include "support/scripted_operator.h"

namespace riapri::test {

namespace {
std::string flag(bool value) { return value ? "1" : "0"; }
std::string name(Control control) { return std::string(objectName(control)); }
}  // namespace

MsgAnswer ScriptedOperator::messageBox(const std::string& text, MsgStyle style, const std::string& title) {
    calls.push_back("message: " + text);
    messages.push_back({text, style, title});
    if (!answers.empty()) {
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return style == MsgStyle::YesNoExclamation ? MsgAnswer::Yes : MsgAnswer::Ok;
}

void ScriptedOperator::showProgressText(const std::string& text) {
    calls.push_back("progress: " + text);
    progressTexts.push_back(text);
    texts[Control::lblArt] = text;
}

void ScriptedOperator::showProgress(ProgressUnit unit, std::uint64_t done, std::uint64_t total) {
    figures.push_back({unit, done, total});
}

void ScriptedOperator::appendEvent(const std::string& entry) {
    calls.push_back("event: " + entry);
    events.push_back(entry);
}

void ScriptedOperator::setTicked(Control checkBox, bool value) {
    calls.push_back("tick: " + name(checkBox) + " " + flag(value));
    ticked[checkBox] = value;
}

bool ScriptedOperator::isTicked(Control checkBox) const {
    const auto found = ticked.find(checkBox);
    return found != ticked.end() && found->second;
}

int ScriptedOperator::selectedIndex(Control) const { return sourceIndex; }

void ScriptedOperator::setText(Control label, const std::string& value) {
    calls.push_back("text: " + name(label) + " " + value);
    texts[label] = value;
}

std::string ScriptedOperator::text(Control label) const {
    const auto found = texts.find(label);
    return found == texts.end() ? std::string() : found->second;
}

void ScriptedOperator::setEnabled(Control button, bool value) {
    calls.push_back("enable: " + name(button) + " " + flag(value));
    enabled[button] = value;
}

void ScriptedOperator::setLocked(Control textBox, bool value) {
    calls.push_back("lock: " + name(textBox) + " " + flag(value));
    locked[textBox] = value;
}

void ScriptedOperator::setPointer(Pointer value) {
    calls.push_back("pointer: " + std::to_string(static_cast<int>(value)));
    pointer = value;
}

void ScriptedOperator::yield() {
    calls.push_back("yield");
    ++yields;
    if (onYield) onYield();
}

void ScriptedOperator::requestClose() {
    calls.push_back("close");
    closeRequested = true;
}

void ScriptedOperator::endApplication() {
    calls.push_back("end");
    ended = true;
}

}  // namespace riapri::test
