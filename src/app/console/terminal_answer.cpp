/*
 * Reads answers one line at a time; matching is exact, so "Yes", "SI" or an empty line at end of
 * input mean no.
 */
#include "app/console/terminal_answer.h"

#include <istream>

namespace riapri {

std::string typedLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    return line;
}

bool answeredYes(std::istream& in) {
    const std::string answer = typedLine(in);
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "s" || answer == "S" || answer == "si";
}

}  // namespace riapri
