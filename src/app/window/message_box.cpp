#include "app/window/message_box.h"

#include <utility>

#include <QAbstractButton>

namespace riapri::window {

std::unique_ptr<QMessageBox> makeMessageBox(const std::string& text, MessageStyle style, const std::string& title,
                                            QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    // The run's texts break lines the Windows way; a lone line feed is what the box expects.
    box->setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setWindowModality(Qt::ApplicationModal);
    switch (style) {
        case MessageStyle::YesNoExclamation:
            box->setIcon(QMessageBox::Warning);
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Every question of the program asks leave to change the archives: Enter, pressed out
            // of habit, must not give it.
            box->setDefaultButton(QMessageBox::No);
            box->setEscapeButton(QMessageBox::No);
            break;
        case MessageStyle::OkInformation:
            box->setIcon(QMessageBox::Information);
            box->setStandardButtons(QMessageBox::Ok);
            box->setDefaultButton(QMessageBox::Ok);
            break;
        case MessageStyle::OkExclamation:
            box->setIcon(QMessageBox::Warning);
            box->setStandardButtons(QMessageBox::Ok);
            box->setDefaultButton(QMessageBox::Ok);
            break;
        case MessageStyle::Ok:
            box->setIcon(QMessageBox::NoIcon);
            box->setStandardButtons(QMessageBox::Ok);
            box->setDefaultButton(QMessageBox::Ok);
            break;
    }
    // The buttons speak the window's language whatever the desktop's is.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
        {QMessageBox::Yes, "S\u00ec"}, {QMessageBox::No, "No"}, {QMessageBox::Ok, "OK"}};
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* shown = box->button(button)) shown->setText(QString::fromUtf8(caption));
    }
    return box;
}

MessageAnswer answerOf(QMessageBox::StandardButton pressed, MessageStyle style) {
    if (style == MessageStyle::YesNoExclamation)
        return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    return MessageAnswer::Ok;
}

MessageAnswer showMessageBox(const std::string& text, MessageStyle style, const std::string& title, QWidget* parent) {
    const auto box = makeMessageBox(text, style, title, parent);
    return answerOf(static_cast<QMessageBox::StandardButton>(box->exec()), style);
}

}  // namespace riapri::window
