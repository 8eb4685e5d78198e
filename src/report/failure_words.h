#pragma once

#include <exception>
#include <string>

#include "run/fiscal_years.h"

// A company's failure told in the report in Italian: the step that failed and why, in the words
// of an office, beside the message the operator was shown (which keeps the suite's own form).
namespace riapri::report {

// The step a failed company names ("RIPRISTINA_MAGAZZINO (2023)", "INIZIALIZZAZIONE_FILE"...) as
// what it does: "il ricalcolo delle giacenze 2023 (RIPRISTINA_MAGAZZINO)". A step it does not
// know is told by its name alone.
std::string stepInWords(const std::string& step, const FiscalYears& years);

// The cause of a failure, from the message the operator was shown ("Error <number>
// (<description>) in procedure <name> of Form frmRiapri"): a missing table or column named, a
// locked archive, a refused login... An Italian text that is not of that form is itself the cause;
// an error the program cannot put in words is told by its number and description.
std::string causeInWords(const std::string& shownMessage);

// Why a figure of the report could not be read from an archive: a missing table or column
// named, a locked or unreadable file.
std::string readFailureInWords(const std::exception& failure);

}  // namespace riapri::report
