#include "run/window_load.h"

#include "platform/text/vb_text.h"
#include "riapri/years.h"

namespace riapri {

bool withinOpeningYear(const DateTime& today) {
    const DateTime day = today.dateOnly();
    return !(day < DateTime::date(OpeningYear, 1, 1)) && !(DateTime::date(OpeningYear, 12, 31) < day);
}

std::string programFilesFolder(std::string_view operatingSystemName) {
    const std::string name = text::UCase(operatingSystemName);
    return name == "WINDOWS VISTA" || name == "WINDOWS 7" ? "Program files" : "Programmi";
}

}  // namespace riapri
