#include <memory>
#include <stdexcept>

#include <unicode/ucnv.h>

#include "platform/text/unicode_string.h"
#include "platform/text/vb_text.h"

namespace riapri::text {
namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// One converter per thread, opened on first use; it substitutes '?' for what the code page
// cannot hold (ICU's default substitute for this code page is the control character SUB).
UConverter& windows1252Converter() {
    thread_local Converter converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        Converter opened(ucnv_open("windows-1252", &status));
        if (U_FAILURE(status)) throw std::runtime_error("the windows-1252 converter is not available");
        ucnv_setSubstChars(opened.get(), "?", 1, &status);
        if (U_FAILURE(status)) throw std::runtime_error("cannot set the windows-1252 substitute");
        return opened;
    }();
    ucnv_reset(converter.get());
    return *converter;
}

}  // namespace

std::string toWindows1252(std::string_view utf8) {
    if (detail::isAscii(utf8)) return std::string(utf8);
    const icu::UnicodeString unicode = detail::fromUtf8(utf8);
    // Every UTF-16 unit gives at most one byte, so the length is enough room.
    std::string out(static_cast<std::size_t>(unicode.length()), '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written =
        unicode.extract(out.data(), static_cast<int32_t>(out.size()), &windows1252Converter(), status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("conversion to windows-1252 failed");
    }
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace riapri::text
