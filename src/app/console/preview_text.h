#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace riapri {

struct PreviewFrame;

// A preview printed on `out` by `print` (as text or as JSON) or, when the installation was not
// found, why on `err`; returns the preview's exit status.
int printPreview(const PreviewFrame& preview, const std::function<void(std::ostream&)>& print, std::ostream& out,
                 std::ostream& err);

// A quantity as the previews' text prints it, as an Italian office writes it: a dot between
// thousands, a comma before the decimals, up to six of them ("22.183,5").
std::string previewNumber(double value);
// A count as the previews' text prints it: "4.001".
std::string previewCount(long long value);

// A JSON string; a byte that is not part of well-formed UTF-8 (a name stored in another
// encoding) becomes U+FFFD, so the output is always valid JSON text.
std::string jsonText(const std::string& text);

// A JSON number, plain for programs (a point for decimals, no thousands separator), or null for
// one that is not finite.
std::string jsonNumber(double value);

}  // namespace riapri
