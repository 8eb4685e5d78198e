#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "run/fiscal_years.h"

namespace riapri {

// The date window of the window's load: the run button is enabled only from 1 January to
// 31 December of the opening year, both included.
bool withinOpeningYear(const DateTime& today, const FiscalYears& years);

// The program-files folder name for an operating-system name: "Program files" for Windows Vista
// and Windows 7 (in any letter case), "Programmi" for every other name.
std::string programFilesFolder(std::string_view operatingSystemName);

}  // namespace riapri
