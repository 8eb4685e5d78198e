#include "app/console/help_layout.h"

#include <sstream>
#include <utility>

namespace riapri {

namespace {

// The help fits a terminal of 100 columns; the descriptions start at the column after the
// longest argument with its value.
constexpr std::size_t LineWidth = 98;
constexpr std::size_t DescriptionColumn = 25;

// The words of `text` in lines of at most `width` characters (a longer word alone on its line).
std::string wrapped(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string lines;
    std::size_t lineLength = 0;
    for (std::string word; words >> word;) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            lines += "\n";
            lineLength = 0;
        } else if (lineLength > 0) {
            lines += " ";
            ++lineLength;
        }
        lines += word;
        lineLength += word.size();
    }
    return lines;
}

// The settings' names, then their descriptions from this column on.
constexpr std::size_t SettingColumn = 26;

}  // namespace

std::string helpParagraph(const std::string& text) { return wrapped(text, LineWidth); }

std::string helpSetting(const std::string& name, const std::string& description) {
    const std::string indent(SettingColumn, ' ');
    std::string entry = "  " + name;
    entry += entry.size() < SettingColumn ? std::string(SettingColumn - entry.size(), ' ') : "\n" + indent;
    const std::string lines = wrapped(description, LineWidth - SettingColumn);
    for (const char c : lines) {
        entry += c;
        if (c == '\n') entry += indent;
    }
    return entry + "\n";
}

HelpLayout::HelpLayout(std::string usage, std::string about, std::string footer)
    : usage_(std::move(usage)), about_(std::move(about)), footer_(std::move(footer)) {
    column_width(DescriptionColumn);
}

std::string HelpLayout::make_help(const CLI::App* app, std::string /*name*/, CLI::AppFormatMode mode) const {
    return usage_ + "\n" + about_ + make_groups(app, mode) + "\n" + footer_;
}

std::string HelpLayout::make_option_desc(const CLI::Option* option) const {
    return wrapped(option->get_description(), LineWidth - DescriptionColumn);
}

}  // namespace riapri
