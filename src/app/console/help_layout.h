#pragma once

#include <string>

#include <CLI/Formatter.hpp>

namespace riapri {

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
