#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace riapri::archive {

// Sets company n's folder of `year` aside whole, by one rename inside the company's folder, under
// layout::setAsideYearName(word, year, when), or the first free of its "_2", "_3"... when that is
// taken; the rename is durable (the company folder flushed) before it returns. Nothing is copied
// or deleted. Returns the set-aside folder as a Windows path. A missing year folder, or a link in
// its place (the rename would move the link, not the year), raises riapri::Error and changes
// nothing.
std::string setAsideYearFolder(std::string_view rootPath, int n, int year, std::string_view word, const DateTime& when);

}  // namespace riapri::archive
