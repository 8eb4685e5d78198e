#include <vector>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "platform/db/ado_enums.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "run/layout.h"
#include "support/fixed_clock.h"
#include "support/temp_drive.h"
#include "support/test_years.h"
#include "window_test_support.h"

namespace riapri {
namespace {

using test::control;

// The window over a scripted operator who declines the run; `duringConfirmation` acts while the
// confirmation is up, that is while the run is in progress.
class WindowDuringARun : public test::WithApplication {
protected:
    WindowDuringARun() { window.show(); }

    void click() { QTest::mouseClick(&control<QPushButton>(window, "cmd"), Qt::LeftButton); }
    void run() { test::clickAndWait(window, "cmd"); }

    test::FixedClock clock;
    int confirmations = 0;
    std::function<void()> duringConfirmation;
    FrmRiapri window{clock, test::TestYears, [this](const std::string&, MessageStyle style, const std::string&) {
                         ++confirmations;
                         if (duringConfirmation) duringConfirmation();
                         return style == MessageStyle::YesNoExclamation ? MessageAnswer::No : MessageAnswer::Ok;
                     }};
};

TEST_F(WindowDuringARun, AClickOnTheRunButtonDuringARunStartsNothing) {
    bool inProgress = false;
    duringConfirmation = [&] {
        if (confirmations > 1) return;  // a second run started: the fault shows in the count
        inProgress = window.runInProgress();
        click();
    };
    run();
    EXPECT_TRUE(inProgress);
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(window.runInProgress());

    // Once the run has returned, the button starts a run again.
    duringConfirmation = nullptr;
    run();
    EXPECT_EQ(confirmations, 2);
}

TEST_F(WindowDuringARun, ACloseRequestDuringARunIsHeldUntilTheRunReturns) {
    for (const bool fromTheRun : {false, true}) {
        SCOPED_TRACE(fromTheRun ? "request from the run" : "close box");
        window.show();
        bool visibleAfterRequest = false;
        duringConfirmation = [&] {
            if (fromTheRun) {
                window.context().ui.requestClose();
            } else {
                window.close();
            }
            visibleAfterRequest = window.isVisible();
        };
        run();
        EXPECT_TRUE(visibleAfterRequest);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(WindowDuringARun, AnIdleWindowClosesAtOnce) {
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    // And again once shown again.
    window.show();
    EXPECT_TRUE(window.close());
}

TEST_F(WindowDuringARun, TheCloseButtonEndsTheProgramWithoutTheClosingSteps) {
    QTimer::singleShot(0, [this] { QTest::mouseClick(&control<QPushButton>(window, "cmdChiudi"), Qt::LeftButton); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(2); });
    watchdog.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    // The window got no close event: it is still up.
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace riapri
