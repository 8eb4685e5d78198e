/*
 * Checks two helpers of the window loading: whether the run is enabled on a given date for a
 * fiscal year, and which program folder name a system name gets.
 */
#include "run/window_load.h"

#include <gtest/gtest.h>

namespace riapri {
namespace {

TEST(DateWindow, EnablesTheRunOnlyWithinTheOpeningYear) {
    const struct {
        DateTime today;
        bool enabled;
    } cases[] = {
        {DateTime{2030, 12, 31, 23, 59, 59, false}, false}, {DateTime{2031, 1, 1, 0, 0, 0, false}, true},
        {DateTime{2031, 6, 15, 12, 0, 0, false}, true},     {DateTime{2031, 12, 31, 23, 59, 59, false}, true},
        {DateTime{2032, 1, 1, 0, 0, 0, false}, false},      {DateTime{2025, 6, 1, 0, 0, 0, false}, false},
    };
    for (const auto& c : cases) {
        // With FiscalYears{2030} only 2031 is enabled, both of its ends included; one second
        // outside it on either side is not.
        EXPECT_EQ(withinOpeningYear(c.today, FiscalYears{2030}), c.enabled) << c.today.toStorage();
    }
}

TEST(ProgramFilesFolder, OnlyVistaAndSevenUseTheEnglishName) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Windows Vista", "Program files"},
        {"Windows 7", "Program files"},
        {"WINDOWS 7", "Program files"},
        {"windows vista", "Program files"},
        {"Windows XP", "Programmi"},
        {"", "Programmi"},
        {"Failed", "Programmi"},
        {"Windows 7 ", "Programmi"},
        {"Windows 2000", "Programmi"},
    };
    for (const auto& c : cases) {
        // Letter case is ignored but a trailing blank is not; any other name, the empty one
        // included, gets Programmi.
        EXPECT_EQ(programFilesFolder(c.name), c.folder) << c.name;
    }
}

}  // namespace
}  // namespace riapri
