#include "app/driver/restore_steps.h"

#include "app/driver/copy_check.h"
#include "app/driver/restore_sources.h"
#include "platform/fs/file_system.h"
#include "platform/test_stop.h"
#include "run/copy_settings.h"
#include "run/layout.h"
#include "run/operator.h"
#include "run/translation.h"

namespace riapri {

void tellFailure(Operator& ui, const std::string& text) {
    ui.messageBox(text, MessageStyle::OkExclamation, RestoreTitle);
}

RestoreStart startRestoreFrom(const RestoreRequest& request, Operator& ui) {
    RestoreStart start = startRestore(request.options, true, ui);
    if (start.stopped) return start;
    const InstallationPlace& place = start.place;
    const auto refuse = [&](RestoreResult result, const std::string& text) {
        tellFailure(ui, text);
        start.stopped = result;
        return std::move(start);
    };
    if (!start.alone()) {
        return refuse(RestoreResult::Failed, translated("a run is in progress on this installation; nothing was "
                                                        "restored"));
    }
    const std::filesystem::path copy = place.besideData / request.copy;
    if (!safetyCopyName(request.copy, place.copyPrefix) ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(copy))) {
        return refuse(RestoreResult::CannotStart,
                      translated("{1} is not a safety copy in {2} (riapri --restore lists them)",
                                 {request.copy, place.besideData.string()}));
    }
    if (request.confirmation == Confirmation::Unavailable) {
        return refuse(RestoreResult::CannotStart,
                      translated("a restore must be confirmed: run it from a terminal, or add --yes"));
    }
    if (const std::string why = notWholeCopy(place, request.copy, request.years.closing); !why.empty()) {
        return refuse(
            RestoreResult::Failed,
            translated("{1} is not a whole copy of the data folder ({2}); nothing was restored", {request.copy, why}));
    }
    try {
        if (const auto link = linkLeadingOut(copy, place.besideData); !link.empty()) {
            return refuse(RestoreResult::Failed,
                          translated("the copy holds a link leading out of the installation ({1}); nothing was "
                                     "restored",
                                     {link.string()}));
        }
    } catch (const std::exception& failure) {
        return refuse(RestoreResult::Failed,
                      translated("cannot read the copy: {1}; nothing was restored", {failure.what()}));
    }
    return start;
}

RestoreOutcome restoreOnceStarted(const RestoreRequest& request, Operator& ui,
                                  const std::function<RestoreOutcome(const InstallationPlace&)>& restore) {
    const RestoreStart start = startRestoreFrom(request, ui);
    if (!start.stopped) return restore(start.place);
    RestoreOutcome refused;
    refused.result = *start.stopped;
    return refused;
}

bool confirmedRestore(const RestoreRequest& request, const std::string& question, Operator& ui) {
    if (request.confirmation == Confirmation::Given ||
        ui.messageBox(question, MessageStyle::YesNoExclamation, RestoreTitle) == MessageAnswer::Yes) {
        return true;
    }
    ui.appendEvent(translated("Nothing was restored."));
    return false;
}

bool saveDataFolder(const InstallationPlace& place, const std::string& safety, Operator& ui) {
    try {
        ui.showProgressText(translated("Saving the data folder in {1}...", {safety}));
        fs::copyFolderWhole(place.root + std::string(layout::DataFolder), place.root + safety, {}, copyRules());
    } catch (const std::exception& failure) {
        tellFailure(ui, translated("the safety copy of the data folder failed ({1}); nothing was restored",
                                   {failureText(failure)}));
        return false;
    }
    testStopPoint("saved");
    return true;
}

}  // namespace riapri
