/*
 * Reads the two copy settings, checks them and turns them into fs::CopyRules. applyCopySettings
 * lists each malformed value as a problem and passes the resulting rules to process-wide platform
 * state. A malformed value does not stop anything: copyRules keeps the CopyRules default wait for
 * a bad wait, and uses non-plain copying for a bad flag.
 */
#include "run/copy_settings.h"

#include <charconv>
#include <optional>

#include "platform/fs/archive_lock.h"
#include "platform/fs/direct_copy.h"
#include "run/settings.h"
#include "run/translation.h"

namespace riapri {
namespace {

constexpr const char* BusySeconds = "RIAPRI_BUSY_SECONDS";
constexpr const char* PlainCopy = "RIAPRI_PLAIN_COPY";
constexpr long LongestWait = 3600;

std::optional<long> busySeconds() {
    // The default is the platform's DefaultBusyWait in whole seconds, with the milliseconds
    // truncated, so an unset setting always passes.
    const std::string text = setting(BusySeconds, std::to_string(fs::DefaultBusyWait.count() / 1000));
    long seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be the number, from 0 to 3600. Text such as "30s", a negative number, an
    // empty value or 3601 gives nothing.
    if (error != std::errc{} || end != text.data() + text.size() || seconds < 0 || seconds > LongestWait) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<bool> plainCopy() {
    const std::string text = setting(PlainCopy, "0");
    // Only exactly "1" or "0" are accepted; "yes" or " 1" give nothing.
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

}  // namespace

fs::CopyRules copyRules() {
    fs::CopyRules rules;
    if (const auto seconds = busySeconds()) rules.busyWait = std::chrono::seconds(*seconds);
    rules.plain = plainCopy().value_or(false);
    return rules;
}

void applyCopySettings(std::vector<std::string>& problems) {
    if (!busySeconds()) {
        problems.push_back(translated("{1} must be a whole number of seconds from 0 to {2}, not {3}",
                                      {BusySeconds, std::to_string(LongestWait), setting(BusySeconds, "")}));
    }
    if (!plainCopy()) {
        problems.push_back(translated("{1} must be 1 or 0, not {2}", {PlainCopy, setting(PlainCopy, "")}));
    }
    // copyRules reads the settings again, so a bad wait leaves the CopyRules default in place and
    // a bad flag leaves direct writes allowed.
    fs::setArchiveBusyWait(copyRules().busyWait);
    // Also the copies made outside a folder copy (the private copies a preview reads).
    fs::setDirectWritesAllowed(!copyRules().plain);
}

}  // namespace riapri
