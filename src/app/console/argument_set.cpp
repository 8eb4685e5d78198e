#include "app/console/argument_set.h"

#include <algorithm>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/console/help_layout.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "run/translation.h"

namespace riapri {

namespace {

struct Entry {
    ArgumentSet::Declaration declaration;
    CLI::Option* option = nullptr;
    ArgumentSet::Given given;
    std::vector<std::string> modes;  // an option's: those it goes with; a mode's: those it qualifies
    std::string withoutMode;
    std::map<std::string, std::string> valueIn;  // an option's value as a mode's usage line shows it
};

[[noreturn]] void reject(const std::string& explanation) { throw Error(errc::InvalidArgument, explanation); }

// "LOCAL|SERVER" as a sentence says it: "LOCAL or SERVER".
std::string spoken(const std::string& value) {
    std::string said = value.substr(0, value.find('|'));
    for (std::size_t bar = value.find('|'); bar != std::string::npos; bar = value.find('|', bar + 1)) {
        said = translated("{1} or {2}", {said, value.substr(bar + 1, value.find('|', bar + 1) - bar - 1)});
    }
    return said;
}

// "--unattended, --preview or --restore".
std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) list += (i == 0 ? "" : ", ") + names[i];
    if (names.empty()) return list;
    return list.empty() ? names.back() : translated("{1} or {2}", {list, names.back()});
}

std::string lastValue(const Entry& entry) {
    const std::vector<std::string>& values = entry.option->results();
    return values.empty() ? std::string() : values.back();
}

std::string shown(const ArgumentSet::Declaration& declaration) {
    return declaration.name + (declaration.value.empty() ? "" : " " + declaration.value);
}

}  // namespace

struct ArgumentSet::Parts {
    Parts(std::string programName, std::string defaultModeText)
        : program(std::move(programName)), defaultMode(std::move(defaultModeText)), app("", program) {}

    std::string program;
    std::string defaultMode;
    CLI::App app;
    std::vector<std::pair<Declaration, std::function<void()>>> overriding;
    std::vector<Entry> modes;
    std::vector<Entry> options;

    // A value after the name, or none: CLI11 takes whatever follows as the value, an option's
    // (`--source --zeta` gives --source the value "--zeta", said to be wrong by `given`), but a
    // mode's value that may be left out only when it does not look like an argument.
    CLI::Option* declare(const Declaration& declaration) {
        CLI::Option* option = nullptr;
        if (declaration.value.empty()) {
            option = app.add_flag(declaration.name, declaration.description)->disable_flag_override();
        } else {
            option = app.add_option(declaration.name, declaration.description)->option_text(declaration.value);
            if (declaration.value.front() == '[') option->expected(0, 1);
        }
        // The help's heading of the list, in the operator's language.
        option->group(translated("Options"));
        // Twice the same is no error: the last value counts, as it always has.
        return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }

    static bool goesWith(const Entry& entry, const std::string& mode) {
        return std::find(entry.modes.begin(), entry.modes.end(), mode) != entry.modes.end();
    }

    const Entry* entryOf(const std::vector<Entry>& entries, const CLI::Option* option) const {
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [option](const Entry& entry) { return entry.option == option; });
        return found == entries.end() ? nullptr : &*found;
    }

    // The mode or option of that name, with a value after it or without one.
    const Entry* named(const std::string& name, bool withValue) const {
        for (const std::vector<Entry>* entries : {&modes, &options}) {
            for (const Entry& entry : *entries) {
                if (entry.declaration.name == name && entry.declaration.value.empty() != withValue) return &entry;
            }
        }
        return nullptr;
    }

    // Why CLI11 found an argument without the values it needs, or with one it takes none.
    std::string mismatch(const std::vector<std::string>& arguments, const CLI::ArgumentMismatch& found) const {
        // Every argument after an option is taken as its value: only the last one can lack it.
        if (const Entry* last = arguments.empty() ? nullptr : named(arguments.back(), true)) {
            return translated("{1} needs {2} after it", {last->declaration.name, spoken(last->declaration.value)});
        }
        for (const std::string& argument : arguments) {
            if (const Entry* given = named(argument.substr(0, argument.find('=')), false);
                given && argument.find('=') != std::string::npos) {
                return translated("{1} takes no value, not {2}", {given->declaration.name, argument});
            }
        }
        return found.what();
    }

    std::string usage() const {
        const std::string heading = translated("Usage: ");
        const std::string indent(heading.size(), ' ');
        // The default mode's line says what it does, in a column of its own.
        constexpr std::size_t DefaultModeColumn = 23;
        std::string lines = heading + program;
        lines += std::string(program.size() < DefaultModeColumn ? DefaultModeColumn - program.size() : 1, ' ') +
                 defaultMode + "\n";
        for (const Entry& mode : modes) {
            lines += indent + program + " " + shown(mode.declaration);
            for (const std::vector<Entry>* entries : {&modes, &options}) {
                for (const Entry& other : *entries) {
                    if (!goesWith(other, mode.declaration.name)) continue;
                    ArgumentSet::Declaration inMode = other.declaration;
                    if (const auto value = other.valueIn.find(mode.declaration.name); value != other.valueIn.end()) {
                        inMode.value = value->second;
                    }
                    lines += " [" + shown(inMode) + "]";
                }
            }
            lines += "\n";
        }
        std::string alternatives;
        for (const auto& argument : overriding) {
            alternatives += (alternatives.empty() ? "" : " | ") + argument.first.name;
        }
        return lines + indent + program + " " + alternatives + "\n";
    }
};

ArgumentSet::ArgumentSet(std::string program, std::string defaultMode)
    : parts_(std::make_unique<Parts>(std::move(program), std::move(defaultMode))) {
    // The overriding arguments are declared like any other, so that the help lists them.
    parts_->app.set_help_flag();
    // Whatever CLI11 does not recognize is explained here, in the program's own words.
    parts_->app.allow_extras();
}

ArgumentSet::~ArgumentSet() = default;

void ArgumentSet::overriding(const Declaration& declaration, const std::function<void()>& given) {
    parts_->declare(declaration);
    parts_->overriding.emplace_back(declaration, given);
}

void ArgumentSet::mode(const Declaration& declaration, const Given& given, std::vector<std::string> qualifies) {
    parts_->modes.push_back(Entry{declaration, parts_->declare(declaration), given, std::move(qualifies), {}, {}});
}

void ArgumentSet::option(const Declaration& declaration, std::vector<std::string> modes, const Given& given,
                         std::string withoutMode, std::map<std::string, std::string> valueIn) {
    parts_->options.push_back(Entry{declaration, parts_->declare(declaration), given, std::move(modes),
                                    std::move(withoutMode), std::move(valueIn)});
}

void ArgumentSet::read(const std::vector<std::string>& arguments) const {
    // Asking for help is never an error, whatever comes with it: looked for before anything is read.
    for (const auto& [declaration, given] : parts_->overriding) {
        if (std::find(arguments.begin(), arguments.end(), declaration.name) != arguments.end()) {
            given();
            return;
        }
    }
    CLI::App& app = parts_->app;
    app.clear();
    std::vector<std::string> backwards(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
    try {
        app.parse(backwards);
    } catch (const CLI::ArgumentMismatch& found) {
        reject(parts_->mismatch(arguments, found));
    } catch (const CLI::ParseError& bad) {
        reject(bad.what());
    }
    if (const std::vector<std::string> unknown = app.remaining(); !unknown.empty()) {
        reject(translated("unknown argument {1}", {unknown.front()}));
    }

    const Entry* mode = nullptr;
    const Entry* qualifier = nullptr;
    for (const CLI::Option* given : app.parse_order()) {
        const Entry* named = parts_->entryOf(parts_->modes, given);
        if (!named) continue;
        if (!mode) {
            mode = named;
        } else if (!qualifier && named != mode && Parts::goesWith(*named, mode->declaration.name)) {
            qualifier = named;
        } else if (!qualifier && Parts::goesWith(*mode, named->declaration.name)) {
            qualifier = mode;
            mode = named;
        } else {
            reject(translated("{1} cannot go with another mode", {named->declaration.name}));
        }
    }
    if (mode) mode->given(lastValue(*mode));
    if (qualifier) qualifier->given(lastValue(*qualifier));
    // Each value in turn: one that replaces the one before ends with the last, a list (--company)
    // gathers them all, and a wrong one is said to be wrong wherever it stands.
    for (const Entry& option : parts_->options) {
        if (option.option->count() == 0) continue;
        const std::vector<std::string>& values = option.option->results();
        if (values.empty()) option.given({});
        for (const std::string& value : values) option.given(value);
    }
    for (const Entry& option : parts_->options) {
        if (option.option->count() == 0) continue;
        if (mode && Parts::goesWith(option, mode->declaration.name)) continue;
        if (qualifier && Parts::goesWith(option, qualifier->declaration.name)) continue;
        reject(translated("{1} goes with {2}", {option.declaration.name, listed(option.modes)}) +
               (mode ? "" : option.withoutMode));
    }
}

std::string ArgumentSet::help(const std::string& about, const std::string& footer) const {
    const HelpLayout layout(parts_->usage(), about, footer);
    return layout.make_help(&parts_->app, parts_->program, CLI::AppFormatMode::Normal);
}

}  // namespace riapri
