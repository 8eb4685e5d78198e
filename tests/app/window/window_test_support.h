#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include "support/runtime_folder.h"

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

}  // namespace riapri::test
