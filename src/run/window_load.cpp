/*
 * Two helpers for the window's load: whether today's date lies in the opening fiscal year, and
 * which program-files folder name an operating-system name gets.
 */
#include "run/window_load.h"

#include "platform/text/vb_text.h"

namespace riapri {

bool withinOpeningYear(const DateTime& today, const FiscalYears& years) {
    // The time of day is dropped first, so any hour of 31 December still counts.
    const DateTime day = today.dateOnly();
    const int opening = years.opening();
    return !(day < DateTime::date(opening, 1, 1)) && !(DateTime::date(opening, 12, 31) < day);
}

std::string programFilesFolder(std::string_view operatingSystemName) {
    const std::string name = text::UCase(operatingSystemName);
    return name == "WINDOWS VISTA" || name == "WINDOWS 7" ? "Program files" : "Programmi";
}

}  // namespace riapri
