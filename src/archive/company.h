#pragma once

#include <string>
#include <vector>

namespace riapri::archive {

// Where a company stands in a run, as the steps before its own work decided.
enum class CompanyState {
    ToOpen,     // its opening is the run's to do
    Opened,     // the opening-year archive already holds its opening: passed over, never overwritten
    Unchecked,  // the opening-year archive could not be checked: nothing of the company is touched
    NotCopied,  // this run did not make its opening-year archive from the closing year: never purged
                // nor given opening movements
};

// A company of the installation, one of Azienda_1 to Azienda_10.
struct Company {
    int number = 0;
    std::string closingArchive;  // its closing-year archive, as a Windows path
    CompanyState state = CompanyState::ToOpen;
};

// The companies as a step leaves them, and the failures it reported to the operator on the way,
// in order: a failure of one company never keeps the step from the others.
struct Companies {
    std::vector<Company> list;
    std::vector<std::string> failures;

    int count(CompanyState state) const;
};

}  // namespace riapri::archive
