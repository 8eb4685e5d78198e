// make-installation: builds an installation of the suite under a folder standing for drive C:,
// for sample runs and manual testing. Usage in docs/archive-format.md.
#include <exception>
#include <iostream>

#include "installation/closing_year.h"
#include "installation/command_line.h"
#include "platform/error.h"

// Exits with 2 for a malformed closing year or command line, 1 when building the installation
// throws, and 0 after success or help.
int main(int argc, char** argv) {
    using namespace riapri::installation;
    // The closing year is checked before the arguments are parsed, so a malformed year is reported
    // even when the arguments are also wrong.
    if (const auto year = closingYearGiven(); year && !riapri::parseClosingYear(*year)) {
        std::cerr << "make-installation: " << riapri::MalformedClosingYear << "\n";
        return 2;
    }
    CommandLine line;
    try {
        line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const riapri::Error& e) {
        std::cerr << "make-installation: " << e.description() << "\n" << usage();
        return 2;
    }
    if (line.help) {
        std::cout << usage();
        return 0;
    }
    try {
        const Installation made = makeInstallation(line.options);
        std::cout << "system database    " << made.systemDatabase.string() << "\n"
                  << "workgroup file     " << made.workgroupFile.string() << "\n"
                  << "installation root  " << made.root.string() << "\n"
                  << "data folder        " << made.dataFolder.string() << "\n";
        // archives is read by the same index as options.companies, so company i must be the one
        // whose archive is at position i.
        for (std::size_t i = 0; i < made.archives.size(); ++i) {
            // One- and two-digit company numbers get 10 or 9 spaces, keeping the paths aligned
            // with the 19-character labels above.
            std::cout << "company " << line.options.companies[i]
                      << (line.options.companies[i] < 10 ? "          " : "         ") << made.archives[i].string()
                      << "\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "make-installation: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
