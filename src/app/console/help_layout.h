#pragma once

#include <string>

#include <CLI/Formatter.hpp>

namespace riapri {

// A paragraph of the help, wrapped to the help's width whatever the language it is in.
std::string helpParagraph(const std::string& text);

// One setting of the help's list: its name, then its description wrapped in a column beside it.
std::string helpSetting(const std::string& name, const std::string& description);

// How the program's --help looks: the usage lines, a paragraph on what the program does, every
// argument with its description wrapped beside it, then the footer (exit status, settings).
class HelpLayout : public CLI::Formatter {
public:
    HelpLayout(std::string usage, std::string about, std::string footer);

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
    std::string make_option_desc(const CLI::Option* option) const override;

private:
    std::string usage_;
    std::string about_;
    std::string footer_;
};

}  // namespace riapri
