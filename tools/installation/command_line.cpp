/*
 * Turns the arguments of make-installation into Options and supplies the matching usage text. Each
 * option other than --help takes the next argument as its value, and numbers must be whole, parsed
 * in full with std::from_chars. The finished options then go through checkOptions. Every refusal
 * is a riapri::Error with InvalidArgument whose text names the argument.
 */
#include "command_line.h"

#include <charconv>
#include <limits>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::installation {

namespace {

// Every refusal in this file goes through here, so callers see one error code, InvalidArgument,
// with the description as its text.
[[noreturn]] void reject(const std::string& description) { throw Error(errc::InvalidArgument, description); }

// Accepts only text that from_chars reads in full: "12" gives 12, while "", " 12", "+3" and values
// outside Number are refused. For int a leading minus parses, so the ranges are left to
// checkOptions; for std::uint64_t, as for --seed, "-1" is refused.
template <typename Number>
Number number(const std::string& option, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test stops a valid prefix from passing: without it, "40x" would be read as 40.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        reject(option + " expects a whole number, not \"" + text + "\"");
    }
    return value;
}

// Parses each comma-separated piece, so "1,3,7" gives {1, 3, 7}; an empty piece, as in "1,,3" or a
// trailing comma, is refused by number. Range and duplicates are left to checkOptions.
std::vector<int> companyList(const std::string& text) {
    std::vector<int> companies;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, comma is npos and substr takes the rest of the text, so the last
        // piece needs no special case.
        companies.push_back(number<int>("--companies", text.substr(start, comma - start)));
        if (comma == std::string::npos) return companies;
        start = comma + 1;
    }
}

}  // namespace

// The defaults shown match the initializers of Options; the parser also takes -h for --help.
std::string usage() {
    return "Usage: make-installation --drive-c DIR [--root WINPATH] [--percorso WINPATH]\n"
           "                         [--companies 1,3,7] [--articles N] [--movements N] [--seed N]\n"
           "                         [--documents N] [--due-dates N] [--older-years N]\n"
           "       make-installation --help\n"
           "\n"
           "Builds an installation of the suite under DIR, the host folder standing for drive C:.\n"
           "  --drive-c DIR       host folder standing for C: (required)\n"
           "  --root WINPATH      installation root on C:, ending with a backslash\n"
           "                      (default C:\\Program Files (x86)\\Terval\\Struvia\\)\n"
           "  --percorso WINPATH  value of system.Percorso (default: the installation root)\n"
           "  --companies LIST    company numbers 1 to 10, comma separated (default 1)\n"
           "  --articles N        articles per company, at least 8 (default 40)\n"
           "  --movements N       stock movements per company, at least 10 (default 400)\n"
           "  --seed N            seed of the sample data (default 1)\n"
           "  --documents N       headers per document table, two lines each, at least 1 (default 3)\n"
           "  --due-dates N       due dates per company, at least 8 (default 8)\n"
           "  --older-years N     year folders before the closing year, copies of its folder,\n"
           "                      0 to 5 (default 0)\n"
           "The archives are made for the closing year: the setting RIAPRI_CLOSING_YEAR, as for riapri.\n";
}

// Reads left to right: an option given twice keeps its last value, and --companies replaces the
// whole list rather than adding to it.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool driveGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help wins only if it comes before any refused argument; it returns at once, with no
        // check of --drive-c or the other options.
        if (option == "--help" || option == "-h") {
            line.help = true;
            return line;
        }
        // A bare word is refused, since every value is consumed together with its option below.
        if (option.rfind("--", 0) != 0) reject("unexpected argument \"" + option + "\"");
        if (i + 1 >= arguments.size()) reject(option + " expects a value");
        // The value is taken as is, even when it starts with "--": "--root --seed" sets the root
        // to "--seed".
        const std::string& value = arguments[++i];
        if (option == "--drive-c") {
            line.options.driveC = value;
            driveGiven = true;
        } else if (option == "--root") {
            line.options.installationRoot = value;
        } else if (option == "--percorso") {
            line.options.percorso = value;
        } else if (option == "--companies") {
            line.options.companies = companyList(value);
        } else if (option == "--articles") {
            line.options.articles = number<int>(option, value);
        } else if (option == "--movements") {
            line.options.movements = number<int>(option, value);
        } else if (option == "--documents") {
            line.options.documents = number<int>(option, value);
        } else if (option == "--due-dates") {
            line.options.dueDates = number<int>(option, value);
        } else if (option == "--older-years") {
            line.options.olderYears = number<int>(option, value);
        } else if (option == "--seed") {
            line.options.seed = number<std::uint64_t>(option, value);
        } else {
            reject("unknown option " + option);
        }
    }
    // An empty --drive-c value passes this test and is refused by checkOptions instead.
    if (!driveGiven) reject("--drive-c is required");
    checkOptions(line.options);
    return line;
}

}  // namespace riapri::installation
