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

// A company whose opening failed keeps no half-made year to work in (documents without their
// movements, no opening mark, which the next run would overwrite): its opening-year folder is set
// aside under layout::FailedYearWord, a name no run takes for a year. Returns the sentence that
// tells the operator so; empty when there was no folder to set aside (or it could not be moved).
std::string setFailedOpeningAside(std::string_view rootPath, int n, int openingYear, const DateTime& when);

}  // namespace riapri::archive
