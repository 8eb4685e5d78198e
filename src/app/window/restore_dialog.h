#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver/company_overview.h"
#include "app/driver/restore_sources.h"

class QDialog;
class QWidget;

namespace riapri::window {

// What the operator chose to bring back: a safety copy, and of it the whole data folder
// (`company` 0) or one company's years.
struct RestoreChoice {
    std::string copy;
    int company = 0;
};

// The window's "Ripristina da copia..." dialog: the safety copies (date, size, the operation that
// made each; newest first, a copy that is not whole listed but not to be chosen), the folders set
// aside in the companies' folders (which stay where they are: a year comes back from the copy made
// before it was set aside), and the choice of the whole data folder or one of `companies`. It
// restores nothing itself: the restore, with its confirmation, follows the choice.
std::unique_ptr<QDialog> makeRestoreDialog(const RestoreSources& sources, const std::vector<CompanyOverview>& companies,
                                           QWidget* parent);

// The choice made in the dialog as it stands; nothing while no copy is chosen.
std::optional<RestoreChoice> choiceIn(const QDialog& dialog);

// Shows the dialog and waits: the choice, or nothing when the operator closed it.
std::optional<RestoreChoice> askRestore(const RestoreSources& sources, const std::vector<CompanyOverview>& companies,
                                        QWidget* parent);

}  // namespace riapri::window
