#include "app/console/preview_text.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "app/driver/preview_frame.h"
#include "platform/text/italian_number.h"
#include "report/archive_figures.h"

namespace riapri {

std::string previewNumber(double value) { return text::italianQuantity(value, 6); }

std::string previewCount(long long value) { return text::italianCount(value); }

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is not one.
std::size_t utf8Sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    // No overlong form, no surrogate, nothing above U+10FFFF.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

}  // namespace

// A JSON string; a byte that is not part of well-formed UTF-8 (a name stored in another
// encoding) becomes U+FFFD, so the output is always valid JSON text.
std::string jsonText(const std::string& text) {
    std::string result = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8Sequence(std::string_view(text).substr(at));
        if (length == 0) {
            result += "\\ufffd";
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            result += '\\';
            result += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            result += escaped;
        } else {
            result.append(text, at, length);
        }
        at += length;
    }
    return result + "\"";
}

int printPreview(const PreviewFrame& preview, const std::function<void(std::ostream&)>& print, std::ostream& out,
                 std::ostream& err) {
    if (preview.place) {
        print(out);
    } else {
        err << "riapri: " << preview.notFound << "\n";
    }
    return preview.status;
}

std::string jsonNumber(double value) { return std::isfinite(value) ? report::plainQuantity(value, 6, '.') : "null"; }

}  // namespace riapri
