#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/window/frm_riapri.h"
#include "installation/installation.h"
#include "support/runtime_folder.h"
#include "support/temp_drive.h"

namespace riapri::test {

// The one application object of the window tests. It is made on first use and kept to the end
// of the program; without a display the offscreen platform stands in.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "app_window_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    provideRuntimeFolder();
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Base of the window fixtures: the application exists before any member widget is made.
class WithApplication : public ::testing::Test {
protected:
    WithApplication() { application(); }
};

// A control of the window by its object name; the test fails when there is none of that kind.
template <class Widget = QWidget>
Widget& control(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(std::string("the window has no control ") + name + " of the kind wanted");
    return *widget;
}

// A generated installation of `companies` on `drive`, with the fewest articles and movements
// that still hold every special case of the sample data.
inline installation::Installation smallestInstallation(const TempDrive& drive, std::vector<int> companies) {
    installation::Options options;
    options.driveC = drive.root();
    options.companies = std::move(companies);
    options.articles = installation::MinimumArticles;
    options.movements = installation::MinimumMovements;
    return installation::makeInstallation(options);
}

// Waits on the event loop until the window's readings at start are done and its buttons are set.
inline void started(FrmRiapri& window) {
    if (!window.startingUp()) return;
    QSignalSpy shown(&window, &FrmRiapri::companiesShown);
    // A guard against a hang, not a timing.
    ASSERT_TRUE(shown.wait(300000)) << "the window's readings at start never ended";
}

// Clicks the window's button, once its readings at start are done, and, when the click started
// an operation, waits on the event loop until the window says the operation is over. A click that
// started nothing returns at once.
inline void clickAndWait(FrmRiapri& window, const char* button) {
    started(window);
    const bool busyBefore = window.runInProgress();
    QSignalSpy over(&window, &FrmRiapri::operationOver);
    QTest::mouseClick(&control<QPushButton>(window, button), Qt::LeftButton);
    if (busyBefore || !window.runInProgress()) return;
    // A guard against a hang, not a timing: a small installation's operation takes seconds.
    ASSERT_TRUE(over.wait(300000)) << "the operation started by " << button << " never ended";
}

// Puts on the window what was told to it so far from its own thread (told things reach the
// controls at the event loop's next turn).
inline void delivered() { QCoreApplication::sendPostedEvents(); }

}  // namespace riapri::test
