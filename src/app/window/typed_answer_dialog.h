#pragma once

#include <memory>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace riapri::window {

// The captions of the typed-answer dialog's buttons. Neither is "Annulla": under a title such as
// "Annulla apertura 2024" a cancel button of that name would read as the undo itself.
inline constexpr const char* AcceptCaption = "Conferma";
inline constexpr const char* RejectCaption = "Non procedere";

// A question answered by typing a short line (a company's number): the question wrapped to a
// width that reads at a glance, however long it is, the line to type in, and the two buttons.
// Escape and the close box answer nothing. Texts are UTF-8, shown as plain text.
std::unique_ptr<QDialog> makeTypedAnswerDialog(const std::string& question, const std::string& title, QWidget* parent);

// Shows the dialog and waits: the line typed, or nothing when the operator did not confirm.
std::optional<std::string> askInDialog(const std::string& question, const std::string& title, QWidget* parent);

}  // namespace riapri::window
