#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report/run_record.h"

namespace riapri::report {

// Which operation made each safety copy, as the reconciliation reports kept in `folders` (host
// paths of temporary folders: the data folder's, and those inside its safety copies, which keep
// the reports of earlier runs) tell it: the copy's folder name, from the report's safety copy
// row, against the operation its file name says. Where several reports name one copy (a name
// reused after the office removed a copy) the latest report's operation counts. A copy no report
// names is not in the map: a run stopped before its report, reports removed by the office, or
// a copy made by a restore of the whole data folder, which writes no report. Unreadable folders
// and files are passed over; a file is read only when it is a regular one, never through a link.
std::map<std::string, Operation> safetyCopyMakers(const std::vector<std::filesystem::path>& folders);

}  // namespace riapri::report
