/*
 * Tests parseCommandLine of the installation generator. They check that every flag's value reaches
 * Options, that only --drive-c is required, and that a help flag wins over everything else. Each
 * malformed argument list must throw Error with InvalidArgument.
 */
#include <gtest/gtest.h>

#include "installation/command_line.h"
#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::installation {
namespace {

TEST(CommandLineTest, EveryOptionReachesTheOptions) {
    // The seed is the largest unsigned 64-bit value, so it must be parsed without going through a
    // signed type. The root and percorso values must come through unchanged, with their
    // backslashes and final separators.
    const CommandLine line = parseCommandLine({"--drive-c",     "/tmp/c",
                                               "--root",        "c:\\Programmi\\Terval\\Struvia\\",
                                               "--percorso",    "\\\\SERVER\\Struvia\\",
                                               "--companies",   "1,3,7",
                                               "--articles",    "25",
                                               "--movements",   "300",
                                               "--seed",        "18446744073709551615",
                                               "--documents",   "40",
                                               "--due-dates",   "90",
                                               "--older-years", "2"});
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.options.driveC, "/tmp/c");
    EXPECT_EQ(line.options.installationRoot, "c:\\Programmi\\Terval\\Struvia\\");
    EXPECT_EQ(line.options.percorso, "\\\\SERVER\\Struvia\\");
    EXPECT_EQ(line.options.companies, (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(line.options.articles, 25);
    EXPECT_EQ(line.options.movements, 300);
    EXPECT_EQ(line.options.seed, 18446744073709551615ULL);
    EXPECT_EQ(line.options.documents, 40);
    EXPECT_EQ(line.options.dueDates, 90);
    EXPECT_EQ(line.options.olderYears, 2);
}

// Every option not given must equal its value in a default-constructed Options.
TEST(CommandLineTest, OnlyTheDriveIsRequired) {
    const CommandLine line = parseCommandLine({"--drive-c", "/tmp/c"});
    const Options defaults;
    EXPECT_EQ(line.options.driveC, "/tmp/c");
    EXPECT_EQ(line.options.installationRoot, defaults.installationRoot);
    EXPECT_EQ(line.options.companies, defaults.companies);
    EXPECT_EQ(line.options.articles, defaults.articles);
    EXPECT_EQ(line.options.movements, defaults.movements);
    EXPECT_EQ(line.options.seed, defaults.seed);
}

TEST(CommandLineTest, HelpNeedsNothingElse) {
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    // A help flag needs no --drive-c and is accepted after other flags, in its short form as well.
    EXPECT_TRUE(parseCommandLine({"--seed", "3", "-h"}).help);
    EXPECT_NE(usage().find("--drive-c DIR"), std::string::npos);
}

TEST(CommandLineTest, BadArgumentsAreRejected) {
    // Each case breaks one rule: no arguments, a flag without its value, a stray word, an unknown
    // flag, a count that is not a whole number or that the range refuses, companies with an empty
    // or trailing item, out of range or repeated, a root on another drive, and counts out of range
    // for documents, due dates or older years.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--drive-c"},
        {"stray"},
        {"--drive-c", "/tmp/c", "--bogus", "1"},
        {"--drive-c", "/tmp/c", "--articles", "abc"},
        {"--drive-c", "/tmp/c", "--articles", "12x"},
        {"--drive-c", "/tmp/c", "--articles", "7"},
        {"--drive-c", "/tmp/c", "--movements", ""},
        {"--drive-c", "/tmp/c", "--seed", "-1"},
        {"--drive-c", "/tmp/c", "--companies", "1,,3"},
        {"--drive-c", "/tmp/c", "--companies", "1,3,"},
        {"--drive-c", "/tmp/c", "--companies", "11"},
        {"--drive-c", "/tmp/c", "--companies", "2,2"},
        {"--drive-c", "/tmp/c", "--root", "D:\\Struvia\\"},
        {"--drive-c", "/tmp/c", "--documents", "0"},
        {"--drive-c", "/tmp/c", "--due-dates", "7"},
        {"--drive-c", "/tmp/c", "--older-years", "6"},
        {"--drive-c", "/tmp/c", "--older-years", "-1"},
    };
    for (const auto& arguments : cases) {
        std::string shown;
        // Brackets make an empty argument visible as [] in the failure message.
        for (const auto& a : arguments) shown += "[" + a + "]";
        try {
            parseCommandLine(arguments);
            // Reached only when the parser accepted the case without throwing.
            ADD_FAILURE() << "accepted " << shown;
        } catch (const Error& e) {
            // An exception of any other type is not caught here and fails the test.
            EXPECT_EQ(e.number(), errc::InvalidArgument) << shown;
        }
    }
}

}  // namespace
}  // namespace riapri::installation
