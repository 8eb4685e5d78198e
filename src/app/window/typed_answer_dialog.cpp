/*
 * Builds the modal dialog that asks for a typed line, and shows it to return what was typed. The
 * question label is wrapped to a fixed width, so a long question grows the dialog downwards. The
 * dialog's size follows from its contents. The answer is read back by the line edit's object name.
 */
#include "app/window/typed_answer_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace riapri::window {

namespace {

// About sixty characters a line: a long question takes more lines, never a wider dialog.
constexpr int LineCharacters = 60;

}  // namespace

std::unique_ptr<QDialog> makeTypedAnswerDialog(const std::string& question, const std::string& title, QWidget* parent) {
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("dlgRispostaDigitata"));
    dialog->setWindowTitle(QString::fromStdString(title));
    // Application modal: while it waits, no other window of the program takes input.
    dialog->setWindowModality(Qt::ApplicationModal);

    auto* text = new QLabel(dialog.get());
    text->setObjectName(QStringLiteral("lblDomanda"));
    // Plain text, so a question holding markup-like characters is shown as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Windows line ends become single newlines before the label breaks the lines.
    text->setText(QString::fromStdString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The width is the font's average character width times LineCharacters; with a 6-pixel average
    // that is 360 pixels.
    text->setFixedWidth(text->fontMetrics().averageCharWidth() * LineCharacters);

    auto* line = new QLineEdit(dialog.get());
    // askInDialog finds the line by this name, so the two must stay the same.
    line->setObjectName(QStringLiteral("txtRisposta"));

    auto* buttons = new QDialogButtonBox(dialog.get());
    QPushButton* accept = buttons->addButton(QString::fromUtf8(AcceptCaption), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("cmdConferma"));
    // Enter confirms only what was typed: an empty or wrong line confirms nothing.
    accept->setDefault(true);
    QPushButton* reject = buttons->addButton(QString::fromUtf8(RejectCaption), QDialogButtonBox::RejectRole);
    reject->setObjectName(QStringLiteral("cmdNonProcedere"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(text);
    layout->addWidget(line);
    layout->addWidget(buttons);
    // As large as its contents, no larger: the wrapped question decides the height.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Focus starts in the line, so the operator can type at once.
    line->setFocus(Qt::OtherFocusReason);
    return dialog;
}

std::optional<std::string> askInDialog(const std::string& question, const std::string& title, QWidget* parent) {
    const auto dialog = makeTypedAnswerDialog(question, title, parent);
    // A rejected dialog, whether by the button, Escape or the close box, gives nothing, even when
    // a line was typed.
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    // findChild looks up the name set on the line edit; a different name would return null here.
    return dialog->findChild<QLineEdit*>(QStringLiteral("txtRisposta"))->text().toStdString();
}

}  // namespace riapri::window
