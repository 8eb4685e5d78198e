// RIAPRI_PLAIN_COPY, the switch for support: what each value turns off for the whole process.
#include "run/copy_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/direct_copy.h"

namespace riapri {
namespace {

// value is null when the variable is not set at all, plain is the expected copy rule, and
// malformed expects exactly one problem.
struct PlainCopyCase {
    const char* name;
    const char* value;  // nullptr: not given
    bool plain;
    bool malformed;
};

// Lets gtest name the case by its name field in test listings.
void PrintTo(const PlainCopyCase& plainCopy, std::ostream* out) { *out << plainCopy.name; }

class PlainCopySetting : public ::testing::TestWithParam<PlainCopyCase> {
protected:
    // Unsetting and re-applying puts the process-wide copy rules and direct writes back to their
    // defaults for the next test, whatever the case set.
    ~PlainCopySetting() override {
        unsetenv("RIAPRI_PLAIN_COPY");
        std::vector<std::string> ignored;
        applyCopySettings(ignored);
    }
};

TEST_P(PlainCopySetting, TurnsOffThePageLevelCopyAndTheDirectWritesTogether) {
    if (GetParam().value) {
        setenv("RIAPRI_PLAIN_COPY", GetParam().value, 1);
    } else {
        unsetenv("RIAPRI_PLAIN_COPY");
    }
    std::vector<std::string> problems;
    applyCopySettings(problems);

    EXPECT_EQ(copyRules().plain, GetParam().plain);
    // Direct writes are allowed exactly when plain copy is off, so one value switches both at
    // once.
    EXPECT_EQ(fs::directWritesAllowed(), !GetParam().plain);
    if (GetParam().malformed) {
        ASSERT_EQ(problems.size(), 1U);
        EXPECT_THAT(problems[0], testing::HasSubstr("RIAPRI_PLAIN_COPY"));
    } else {
        EXPECT_THAT(problems, testing::IsEmpty());
    }
}

// "yes" is neither "0" nor "1": it is reported as malformed and leaves plain copy off.
INSTANTIATE_TEST_SUITE_P(
    Values, PlainCopySetting,
    ::testing::Values(PlainCopyCase{"NotGiven", nullptr, false, false}, PlainCopyCase{"Zero", "0", false, false},
                      PlainCopyCase{"One", "1", true, false}, PlainCopyCase{"AnyOtherWord", "yes", false, true}),
    [](const ::testing::TestParamInfo<PlainCopyCase>& plainCopy) { return std::string(plainCopy.param.name); });

}  // namespace
}  // namespace riapri
