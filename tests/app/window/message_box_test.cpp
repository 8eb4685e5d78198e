/*
 * Checks the message boxes built by makeMessageBox and the answers given by answerOf and
 * showMessageBox. For each MessageStyle the box has its own buttons, icon, default and escape
 * button, and it is application modal; the captions stay Italian whatever the default locale, and
 * the text is shown as plain text. The pressed button, or none, is turned into a MessageAnswer.
 * The last test opens the real modal box and presses one of its buttons from a zero timer once the
 * box is up.
 */
#include <QAbstractButton>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/window/message_box.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using window::answerOf;
using window::makeMessageBox;

class MessageBoxes : public test::WithApplication {};

TEST_F(MessageBoxes, EachStyleHasItsButtonsIconAndDefault) {
    const struct {
        MessageStyle style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
    } cases[] = {
        {MessageStyle::YesNoExclamation, QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No},
        {MessageStyle::OkInformation, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok},
        {MessageStyle::OkExclamation, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok},
        {MessageStyle::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const auto box = makeMessageBox("testo", c.style, "Terval", nullptr);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->icon(), c.icon);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton);
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    }
}

TEST_F(MessageBoxes, ButtonsSpeakItalianWhateverTheDesktopsLanguage) {
    const QLocale desktop = QLocale();
    // A United States English default would turn the captions English if the box followed it; the
    // desktop's locale is put back at the end, which EXPECT failures still reach.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        MessageStyle style;
        QStringList captions;
    } cases[] = {
        {MessageStyle::YesNoExclamation, {QString::fromUtf8("Sì"), QStringLiteral("No")}},
        {MessageStyle::OkInformation, {QStringLiteral("OK")}},
        {MessageStyle::OkExclamation, {QStringLiteral("OK")}},
        {MessageStyle::Ok, {QStringLiteral("OK")}},
    };
    for (const auto& c : cases) {
        const auto box = makeMessageBox("testo", c.style, "Terval", nullptr);
        QStringList shown;
        // The & is removed and both lists are sorted, so accelerator marks and the order of the
        // buttons do not count.
        for (QAbstractButton* button : box->buttons()) shown << button->text().remove(QLatin1Char('&'));
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected) << static_cast<int>(c.style);
    }
    QLocale::setDefault(desktop);
}

TEST_F(MessageBoxes, TextAndTitleAreShownAsGiven) {
    const auto withTitle =
        makeMessageBox("Prima di continuare è preferibile scollegare tutti gli utenti\r\nContinuare?",
                       MessageStyle::YesNoExclamation, "Terval", nullptr);
    // The "\r\n" of the given text is shown as a single "\n".
    EXPECT_EQ(withTitle->text(),
              QString::fromUtf8("Prima di continuare è preferibile scollegare tutti gli utenti\nContinuare?"));
    EXPECT_EQ(withTitle->windowTitle(), QStringLiteral("Terval"));
    // Plain text, so tags in a message are shown as they are and not read as markup.
    EXPECT_EQ(withTitle->textFormat(), Qt::PlainText);

    const auto untitled =
        makeMessageBox("Error 76 (Path not found) in procedure X of Form frmRiapri", MessageStyle::Ok, "", nullptr);
    EXPECT_TRUE(untitled->windowTitle().isEmpty());
    // A text that looks like markup is still plain text.
    const auto markup = makeMessageBox("<b>AZIENDA</b>", MessageStyle::OkInformation, "Terval", nullptr);
    EXPECT_EQ(markup->textFormat(), Qt::PlainText);
}

TEST_F(MessageBoxes, TheButtonPressedBecomesTheAnswer) {
    const struct {
        MessageStyle style;
        QMessageBox::StandardButton pressed;
        MessageAnswer answer;
    } cases[] = {
        {MessageStyle::YesNoExclamation, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageStyle::YesNoExclamation, QMessageBox::No, MessageAnswer::No},
        // Escape or the close box on a Yes/No box confirms nothing.
        {MessageStyle::YesNoExclamation, QMessageBox::NoButton, MessageAnswer::No},
        {MessageStyle::OkInformation, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageStyle::OkExclamation, QMessageBox::Ok, MessageAnswer::Ok},
        {MessageStyle::Ok, QMessageBox::Ok, MessageAnswer::Ok},
    };
    for (const auto& c : cases) {
        // A Yes/No box closed with no button pressed, given as NoButton, answers No.
        EXPECT_EQ(answerOf(c.pressed, c.style), c.answer) << static_cast<int>(c.style) << " " << c.pressed;
    }
}

TEST_F(MessageBoxes, EscapeOnTheConfirmationMeansNo) {
    const auto box = makeMessageBox("Continuare?", MessageStyle::YesNoExclamation, "Terval", nullptr);
    ASSERT_NE(box->escapeButton(), nullptr);
    // Escape presses No, so leaving the confirmation never means Yes.
    EXPECT_EQ(box->standardButton(box->escapeButton()), QMessageBox::No);
}

// The real modal box, answered by pressing one of its buttons once it is up.
MessageAnswer pressWhenShown(MessageStyle style, QMessageBox::StandardButton button) {
    // A zero timer fires only once the modal box's own loop is handling events, so by then the box
    // is the active modal widget.
    QTimer::singleShot(0, [button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            box->button(button)->click();
        } else {
            QApplication::exit(1);  // nothing to press: do not hang
        }
    });
    return window::showMessageBox("Continuare?", style, "Terval", nullptr);
}

TEST_F(MessageBoxes, TheShownBoxReturnsTheButtonPressed) {
    EXPECT_EQ(pressWhenShown(MessageStyle::YesNoExclamation, QMessageBox::Yes), MessageAnswer::Yes);
    EXPECT_EQ(pressWhenShown(MessageStyle::YesNoExclamation, QMessageBox::No), MessageAnswer::No);
    EXPECT_EQ(pressWhenShown(MessageStyle::OkInformation, QMessageBox::Ok), MessageAnswer::Ok);
}

}  // namespace
}  // namespace riapri
