#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace riapri::report {

// Writes `page` as a new file of the host folder `folder`, named `base` + ".html", or the first
// free of `base` + "_2.html", "_3.html"... when the name is taken: every report keeps a name of its
// own, and whatever stands at a taken name (an earlier report of the same second, a link, a FIFO)
// is left as it is. The file is made with O_EXCL, never through a link, and is on disk when the
// call returns. Returns the name used; a folder or file that cannot be written raises its error.
std::string writeReportFile(const std::filesystem::path& folder, const std::string& base, std::string_view page);

}  // namespace riapri::report
