#pragma once

#include "platform/text/ascii.h"

// The layer compares names and NOCASE text as the engine does: with the text helpers for ASCII.
namespace riapri::db::detail {

using text::equalsNoCase;
using text::lowerAsciiCopy;
using text::NoCaseEqual;
using text::NoCaseHash;
using text::startsWithNoCase;

}  // namespace riapri::db::detail
