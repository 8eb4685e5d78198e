/*
 * Checks what building the window sets up: the title, the year boxes filled from TestYears and the
 * LOCAL source chosen in cmbSorgente. The run button is enabled only when the fixed clock's day
 * falls in the opening year; otherwise its tooltip gives the year, its range and the two settings
 * that choose the year and the day. The day is read once, when the window is built, and the
 * program files folder name follows the RIAPRI_WINDOWS_VERSION setting, which ScopedSetting sets
 * for one case at a time.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "support/fixed_clock.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

class WindowLoad : public test::WithApplication {};

TEST_F(WindowLoad, SetsTheCaptionTheYearsAndTheLocalSource) {
    const test::FixedClock clock;
    FrmRiapri window(clock, test::TestYears);
    EXPECT_EQ(window.windowTitle().toStdString(), "Creazione nuovo anno Contabile e Magazzino by Terval");
    EXPECT_EQ(control<QLineEdit>(window, "txtDbOld").text(), QString::number(test::TestYears.closing));
    EXPECT_EQ(control<QLineEdit>(window, "txtDbNew").text(), QString::number(test::TestYears.opening()));
    EXPECT_EQ(control<QComboBox>(window, "cmbSorgente").currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(window, "cmbSorgente").currentText(), QStringLiteral("LOCAL"));
}

// The four cases are the seconds on either side of the opening year's two ends.
TEST_F(WindowLoad, TheRunButtonIsEnabledOnlyWithinTheOpeningYear) {
    const struct {
        DateTime today;
        bool enabled;
    } cases[] = {
        {DateTime{test::TestYears.closing, 12, 31, 23, 59, 59, false}, false},
        {DateTime{test::TestYears.opening(), 1, 1, 0, 0, 0, false}, true},
        {DateTime{test::TestYears.opening(), 12, 31, 23, 59, 59, false}, true},
        {DateTime{test::TestYears.opening() + 1, 1, 1, 0, 0, 0, false}, false},
    };
    for (const auto& c : cases) {
        test::FixedClock clock(c.today);
        FrmRiapri window(clock, test::TestYears);
        test::started(window);
        EXPECT_EQ(control<QPushButton>(window, "cmd").isEnabled(), c.enabled) << c.today.toStorage();
        // A disabled button says when it can be used; an enabled one needs no explanation.
        const QString tip = control<QPushButton>(window, "cmd").toolTip();
        if (c.enabled) {
            EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
        } else {
            EXPECT_TRUE(tip.contains(QStringLiteral("esercizio %1").arg(test::TestYears.opening())))
                << tip.toStdString();
            EXPECT_TRUE(tip.contains(QStringLiteral("01/01/%1").arg(test::TestYears.opening()))) << tip.toStdString();
            EXPECT_TRUE(tip.contains(QStringLiteral("31/12/%1").arg(test::TestYears.opening()))) << tip.toStdString();
            EXPECT_TRUE(tip.contains(QStringLiteral("RIAPRI_CLOSING_YEAR (ora %1)").arg(test::TestYears.closing)))
                << tip.toStdString();
            EXPECT_TRUE(tip.contains(QStringLiteral("RIAPRI_TODAY"))) << tip.toStdString();
        }
        // Only the run button depends on the day.
        EXPECT_TRUE(control<QPushButton>(window, "cmdChiudi").isEnabled());
    }
}

// The clock moves on to the next year after the window is built, yet the button stays enabled, so
// the day read at construction is the one that counts.
TEST_F(WindowLoad, TheDateIsLookedAtOnlyOnce) {
    test::FixedClock clock(DateTime{test::TestYears.opening(), 12, 31, 23, 59, 59, false});
    FrmRiapri window(clock, test::TestYears);
    clock.value = DateTime{test::TestYears.opening() + 1, 1, 1, 0, 0, 1, false};
    window.show();
    test::started(window);
    EXPECT_TRUE(control<QPushButton>(window, "cmd").isEnabled());
}

// Sets or clears an environment setting for the life of the object, then puts it back.
class ScopedSetting {
public:
    // The old value is saved before any change so the destructor can put it back; a null value
    // removes the setting for the object's life.
    ScopedSetting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedSetting() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST_F(WindowLoad, ChoosesTheProgramFilesFolderFromTheWindowsVersion) {
    const struct {
        const char* version;
        const char* folder;
    } cases[] = {
        {"2.6.1", "Program files"},  // Windows 7
        {"2.6.0", "Program files"},  // Windows Vista
        {"2.5.1", "Programmi"},      // Windows XP
        {"2.10.0", "Programmi"},     // a version without a name
        {nullptr, "Programmi"},      // the version query failed
    };
    const test::FixedClock clock;
    // A new window is built inside each case's scope, so it reads the setting as that case set it,
    // and the setting is put back before the next case.
    for (const auto& c : cases) {
        const ScopedSetting version("RIAPRI_WINDOWS_VERSION", c.version);
        FrmRiapri window(clock, test::TestYears);
        EXPECT_EQ(window.context().programFilesName, c.folder) << (c.version ? c.version : "unset");
    }
}

}  // namespace
}  // namespace riapri
