/*
 * Checks how fiscalYears chooses the closing year. The environment lookup comes first, then the
 * settings file, then defaultClosingYear, which combines the build constant with the clock's year.
 * The opening year is always the closing year plus one. A malformed value throws Error with
 * InvalidArgument and the MalformedClosingYear text. UnreadClock shows that a given year never
 * reads the date.
 */
#include "run/fiscal_years.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "riapri/years.h"
#include "run/settings.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"

namespace riapri {
namespace {

// A clock that must not be read: the years are known without today's date.
class UnreadClock : public Clock {
public:
    // Any call fails the test; the returned date exists only because now() must return something.
    DateTime now() const override {
        ADD_FAILURE() << "today's date was read";
        return DateTime{2000, 1, 1, 0, 0, 0, false};
    }
};

struct YearsCase {
    const char* name;
    const char* environment;     // RIAPRI_CLOSING_YEAR in the environment, or null
    const char* file;            // the line of the user's settings file, or null
    std::optional<int> closing;  // nothing: refused
};

// How the case is named wherever the test is listed or reported.
void PrintTo(const YearsCase& c, std::ostream* os) { *os << c.name; }

class YearsOfARun : public testing::TestWithParam<YearsCase> {};

// The year named by the settings wins, the environment over the files; without one, the build's.
TEST_P(YearsOfARun, ComeFromTheSettingOrTheBuild) {
    const YearsCase& c = GetParam();
    const test::ScratchFolder folder("riapri-years");
    const std::filesystem::path file = folder.path() / "riapri.conf";
    // The file is written only when the case has a line, so otherwise the named settings file does
    // not exist.
    if (c.file) std::ofstream(file) << c.file << "\n";
    // The lookup answers only for ClosingYearSetting, with the case's environment value, and
    // returns null for every other name.
    const Settings settings({file}, [&c](const char* name) -> const char* {
        return std::string(name) == ClosingYearSetting ? c.environment : nullptr;
    });
    // The clock's year 2031 is the "today" that decides the default when no year is given.
    const test::FixedClock clock(DateTime{2031, 3, 5, 10, 0, 0, false});

    // A refused case must throw, and its error must carry both the code and the fixed message.
    if (!c.closing) {
        try {
            fiscalYears(settings, clock);
            ADD_FAILURE() << "a malformed year was taken";
        } catch (const Error& refused) {
            EXPECT_EQ(refused.number(), errc::InvalidArgument);
            EXPECT_EQ(refused.description(), MalformedClosingYear);
        }
        return;
    }
    const FiscalYears years = fiscalYears(settings, clock);
    EXPECT_EQ(years.closing, *c.closing);
    EXPECT_EQ(years.opening(), *c.closing + 1);
}

// This is the default for clock year 2031, computed at compile time and expected from the cases
// that give no year.
constexpr int BuildsYearIn2031 = defaultClosingYear(BuiltClosingYear, 2031);

// Empty values count as not given. A leading blank and two digits are refused. 9999 is refused
// because its opening year, 10000, has five digits.
INSTANTIATE_TEST_SUITE_P(Settings, YearsOfARun,
                         testing::Values(YearsCase{"None", nullptr, nullptr, BuildsYearIn2031},
                                         YearsCase{"EmptyIsNone", "", "RIAPRI_CLOSING_YEAR=", BuildsYearIn2031},
                                         YearsCase{"Environment", "2019", nullptr, 2019},
                                         YearsCase{"File", nullptr, "RIAPRI_CLOSING_YEAR=2021", 2021},
                                         YearsCase{"EnvironmentOverFile", "2019", "RIAPRI_CLOSING_YEAR=2021", 2019},
                                         YearsCase{"TwoDigits", "23", nullptr, std::nullopt},
                                         YearsCase{"Letters", nullptr, "RIAPRI_CLOSING_YEAR=2O23", std::nullopt},
                                         YearsCase{"NoOpeningYearOfFourDigits", "9999", nullptr, std::nullopt},
                                         YearsCase{"Blank", " 2023", nullptr, std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(YearsOfARunWithoutDate, AYearGivenNeverReadsTheClock) {
    const Settings settings(
        {}, [](const char* name) -> const char* { return std::string(name) == ClosingYearSetting ? "2017" : nullptr; });
    EXPECT_EQ(fiscalYears(settings, UnreadClock()).closing, 2017);
}

TEST(DefaultClosingYear, IsTheBuildsOrTheYearBeforeToday) {
    // A nonzero build year is used as it is.
    EXPECT_EQ(defaultClosingYear(2023, 2031), 2023);
    // A build year of 0 means the year before today: 2031 gives 2030.
    EXPECT_EQ(defaultClosingYear(0, 2031), 2030);
}

}  // namespace
}  // namespace riapri
