#include "run/translation.h"

#include <libintl.h>
#include <locale.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace riapri {

namespace {

constexpr const char* Domain = "riapri";

std::string catalogueFolder() {
    if (const char* chosen = std::getenv("RIAPRI_LOCALE_DIR"); chosen && *chosen) return chosen;
    std::error_code unreadable;
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", unreadable).parent_path();
    if (unreadable) return {};
    if (std::filesystem::is_directory(folder / "locale", unreadable)) return (folder / "locale").string();
    return (folder / RIAPRI_INSTALLED_LOCALE_DIR).lexically_normal().string();
}

// The environment's language of messages, used by translated() alone: the process keeps the C
// locale, so that everything else (system error texts in the log and the report, figures) reads
// the same in every language.
class MessagesLocale {
public:
    // Null where the environment names a locale this machine does not have: the texts stay English.
    void choose() {
        if (!chosen_) chosen_ = newlocale(LC_MESSAGES_MASK, "", nullptr);
    }
    ~MessagesLocale() {
        if (chosen_) freelocale(chosen_);
    }
    locale_t get() const { return chosen_; }

private:
    locale_t chosen_ = nullptr;
};

MessagesLocale messagesLocale;

}  // namespace

void startTranslations() {
    messagesLocale.choose();
    // Without a folder (no /proc), gettext looks in the system's own place.
    if (const std::string folder = catalogueFolder(); !folder.empty()) bindtextdomain(Domain, folder.c_str());
    // The console is read as UTF-8, as the program's other texts are, whatever LC_CTYPE says.
    bind_textdomain_codeset(Domain, "UTF-8");
}

std::string translated(const char* english, std::initializer_list<std::string> values) {
    std::string text = english;
    if (const locale_t language = messagesLocale.get()) {
        const locale_t before = uselocale(language);
        text = dgettext(Domain, english);
        uselocale(before);
    }
    // One pass over the text, so that a value holding "{2}" (a folder may be named so) stays as it is.
    std::string filled;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t close = text[at] == '{' ? text.find('}', at) : std::string::npos;
        const std::string number = close == std::string::npos ? std::string() : text.substr(at + 1, close - at - 1);
        if (number.size() == 1 && number[0] >= '1' && number[0] - '0' <= static_cast<int>(values.size())) {
            filled += *(values.begin() + (number[0] - '1'));
            at = close;
        } else {
            filled += text[at];
        }
    }
    return filled;
}

}  // namespace riapri
