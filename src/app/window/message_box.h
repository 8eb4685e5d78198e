#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QMessageBox>

#include "run/operator.h"

namespace riapri::window {

// Stands in for the operator at a message box: given the text, the style and the title, it
// returns the button pressed. The window calls it in place of showing the box.
using MessageAnswerer =
    std::function<MessageAnswer(const std::string& text, MessageStyle style, const std::string& title)>;

// The modal box of a style: its buttons (a Yes/No box defaults to No, the others to OK), its icon and its title; an
// empty title gives a box without a title of its own. Texts are UTF-8, shown as plain text.
std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, MessageStyle style, const std::string& title,
                                            QWidget* parent);

// The answer for the button that closed a box of the style. A Yes/No box closed in any other way
// counts as No, so nothing goes on that the operator did not confirm.
MessageAnswer answerOf(QMessageBox::StandardButton pressed, MessageStyle style);

// Shows the box and waits for the operator.
MessageAnswer showMessageBox(const std::string& text, MessageStyle style, const std::string& title, QWidget* parent);

}  // namespace riapri::window
