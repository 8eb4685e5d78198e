/*
 * oneLine turns each line break into exactly one space: CRLF counts as one break, and a lone CR or
 * LF counts as one each. The UTF-8 next line, line separator and paragraph separator are breaks
 * too, while every other character, accented ones included, is kept.
 */
#include "run/one_line.h"

#include <gtest/gtest.h>

namespace riapri {
namespace {

TEST(OneLine, EveryLineBreakBecomesOneSpace) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", ""},
        {"VITE DA 8 MM", "VITE DA 8 MM"},
        {"Prima\r\nContinuare?", "Prima Continuare?"},
        {"a\nb", "a b"},
        {"a\rb", "a b"},
        {"a\n\nb", "a  b"},
        {"a\r\n\r\nb", "a  b"},
        {"fine\n", "fine "},
        {"a\xC2\x85"
         "b",
         "a b"},  // next line
        {"a\xE2\x80\xA8"
         "b",
         "a b"},  // line separator
        {"a\xE2\x80\xA9"
         "b",
         "a b"},                                               // paragraph separator
        {"perch\xC3\xA9 \xC3\xA8", "perch\xC3\xA9 \xC3\xA8"},  // other characters stay
    };
    // Breaks in a row are not merged: "a\n\nb" keeps two spaces.
    for (const auto& c : cases) EXPECT_EQ(oneLine(c.text), c.line) << c.text;
}

}  // namespace
}  // namespace riapri
