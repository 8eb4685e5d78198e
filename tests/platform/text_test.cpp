#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text/one_for_one_case.h"
#include "platform/text/text_table.h"
#include "platform/text/vb_text.h"

namespace riapri::text {
namespace {

struct Conversion {
    std::string input;
    std::string expected;
};

// A table of values by text finds each key again, however many were made (its places grow and are
// laid out again on the way), tells apart keys that are prefixes of one another or differ only in
// case or blanks, keeps the empty key, and gives its entries in the order they were made.
TEST(Text, ATextTableKeepsEveryKeyApartAndInOrder) {
    text::TextTable<long> table;
    std::map<std::string, long> expected;
    std::vector<std::string> made;
    const auto add = [&](const std::string& key, long amount) {
        if (expected.find(key) == expected.end()) made.push_back(key);
        table.entry(key) += amount;
        expected[key] += amount;
    };
    for (const std::string key : {"", "A", "AB", "a", "A ", " A", "ART'0003"}) add(key, 1);
    for (long round = 0; round < 3; ++round) {
        for (long i = 0; i < 5000; ++i) add("K" + std::to_string(i * 7919 % 5000), i + round);
    }
    add("A", 10);
    ASSERT_EQ(table.size(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(table.entry(key), value) << key;
    EXPECT_EQ(table.size(), expected.size()) << "looking up made no entry";
    ASSERT_EQ(table.entries().size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(table.entries()[i].first, made[i]);
}

TEST(Text, UCase) {
    const Conversion cases[] = {
        {"abc-123 xyz", "ABC-123 XYZ"},
        {"perché è così", "PERCHÉ È COSÌ"},
        {"straße", "STRASSE"},
        {"già ÀÈ", "GIÀ ÀÈ"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UCase(c.input), c.expected) << c.input;
}

TEST(Text, LCase) {
    const Conversion cases[] = {
        {"RIAPERTURA ARCHIVI CONCLUSA CON SUCCESSO!", "riapertura archivi conclusa con successo!"},
        {"ÈÀÙÌÒ É", "èàùìò é"},
        {"Ripristino in corso articolo: A1 - CAFFÈ", "ripristino in corso articolo: a1 - caffè"},
        {"ΣΟΦΙΑ", "σοφια"},
    };
    for (const auto& c : cases) EXPECT_EQ(LCase(c.input), c.expected) << c.input;
}

// Each character maps to one character: nothing grows (ß, ŉ, ﬁ), title-case letters and final
// sigma find their partners, and bytes that are not UTF-8 stay as they are.
TEST(Text, OneForOneCaseMappings) {
    const struct {
        std::string input;
        std::string upper;
        std::string folded;
    } cases[] = {
        {"caffè01", "CAFFÈ01", "caffè01"},
        {"CAFFÈ01", "CAFFÈ01", "caffè01"},
        {"straße", "STRAßE", "straße"},
        {"STRAẞE", "STRAẞE", "straße"},
        {"ŉ ﬁ", "ŉ ﬁ", "ŉ ﬁ"},
        {"ǅ ǆ Ǆ", "Ǆ Ǆ Ǆ", "ǆ ǆ ǆ"},
        {"σοφός ΣΟΦΌΣ", "ΣΟΦΌΣ ΣΟΦΌΣ", "σοφόσ σοφόσ"},
        {"Art'01 x", "ART'01 X", "art'01 x"},
        {"A\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upperOneForOne(c.input), c.upper) << c.input;
        EXPECT_EQ(foldOneForOne(c.input), c.folded) << c.input;
    }
}

TEST(Text, InvalidUtf8IsReplacedNotFatal) {
    EXPECT_EQ(LCase("A\xFF"
                    "B"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(UCase("\xC3"), "\xEF\xBF\xBD");
    EXPECT_EQ(toWindows1252("\xE8"
                            "a"),
              "?a");
    // Names that are not valid UTF-8 stay distinct; only their ASCII letters fold.
    EXPECT_FALSE(sameName("\xFF", "\xFE"));
    EXPECT_TRUE(sameName("A\xFF", "a\xFF"));
}

TEST(Text, TrimRemovesOnlySpaces) {
    const Conversion cases[] = {
        {"  a b  ", "a b"}, {"\ta\t", "\ta\t"}, {" \n ", "\n"}, {"   ", ""}, {"", ""}, {"x", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.input), c.expected) << c.input;
}

TEST(Text, Replace) {
    struct Case {
        const char *text, *find, *with, *expected;
    };
    const Case cases[] = {
        {"aaa", "a", "b", "bbb"}, {"abcabc", "bc", "X", "aXaX"},    {"aaaa", "aa", "a", "aa"}, {"ABC", "b", "x", "ABC"},
        {"abc", "", "x", "abc"},  {"a*ATTIVA", "*", "", "aATTIVA"}, {"x", "x", "xx", "xx"},    {"", "a", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Replace(c.text, c.find, c.with), c.expected) << c.text << "/" << c.find;
}

TEST(Text, NamesComparedByCaseFolding) {
    struct Case {
        const char *a, *b;
        bool same;
    };
    const Case cases[] = {
        {"Azienda_1", "AZIENDA_1", true},  {"Perché", "PERCHÉ", true}, {"Straße", "STRASSE", true},
        {"dati.mdb", "DATI.MDB", true},    {"abc", "abcd", false},     {"è", "e", false},
        {"Azienda_1", "Azienda_l", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameName(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(foldName(c.a) == foldName(c.b), c.same) << c.a << " " << c.b;
    }
}

TEST(Text, Windows1252) {
    const Conversion cases[] = {
        {"È", "\xC8"},  {"à", "\xE0"}, {"€", "\x80"},      {"caffè 5€", "caff\xE8 5\x80"},
        {"漢字", "??"}, {"😀x", "?x"},  {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(toWindows1252(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace riapri::text
