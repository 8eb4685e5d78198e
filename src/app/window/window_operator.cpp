#include "app/window/window_operator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::window {

WindowOperator::WindowOperator(QWidget& window, MessageAnswerer answerer)
    : window_(window), answerer_(std::move(answerer)) {}

template <class Widget>
Widget& WindowOperator::control(Control which) const {
    const std::string_view plain = objectName(which);
    const QString name = QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size()));
    auto* widget = window_.findChild<Widget*>(name, Qt::FindDirectChildrenOnly);
    if (!widget) {
        throw Error(errc::InvalidArgument, "the window has no control " + name.toStdString() + " of that kind");
    }
    return *widget;
}

MsgAnswer WindowOperator::messageBox(const std::string& text, MsgStyle style, const std::string& title) {
    const ApplicationPointer::ArrowWhileAsking arrow(pointer_);
    if (answerer_) return answerer_(text, style, title);
    return showMessageBox(text, style, title, &window_);
}

void WindowOperator::showProgressText(const std::string& text) {
    control<QLabel>(Control::lblArt).setText(QString::fromStdString(text));
}

void WindowOperator::appendEvent(const std::string& entry) {
    // Adding at the end leaves the selection and the scroll position where the operator put them.
    control<QListWidget>(Control::lstEventi).addItem(QString::fromStdString(entry));
}

void WindowOperator::setTicked(Control checkBox, bool ticked) { control<QCheckBox>(checkBox).setChecked(ticked); }

bool WindowOperator::isTicked(Control checkBox) const { return control<QCheckBox>(checkBox).isChecked(); }

int WindowOperator::selectedIndex(Control comboBox) const { return control<QComboBox>(comboBox).currentIndex(); }

void WindowOperator::setText(Control label, const std::string& text) {
    control<QLabel>(label).setText(QString::fromStdString(text));
}

std::string WindowOperator::text(Control label) const { return control<QLabel>(label).text().toStdString(); }

void WindowOperator::setEnabled(Control button, bool enabled) { control<QWidget>(button).setEnabled(enabled); }

void WindowOperator::setLocked(Control textBox, bool locked) { control<QLineEdit>(textBox).setReadOnly(locked); }

void WindowOperator::setPointer(Pointer pointer) { pointer_.set(pointer); }

void WindowOperator::yield() {
    // A run yields several times per article, tens of thousands of times in all; painting the
    // window at each of them would cost far more than the run itself. Pending events are
    // processed at most every few milliseconds, which no operator can tell from every time.
    constexpr auto Interval = std::chrono::milliseconds(15);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastYield_ < Interval) return;
    lastYield_ = now;
    QCoreApplication::processEvents();
}

void WindowOperator::requestClose() { window_.close(); }

// Leaves every event loop, the main one included; the window gets no close event.
void WindowOperator::endApplication() { QCoreApplication::exit(0); }

}  // namespace riapri::window
