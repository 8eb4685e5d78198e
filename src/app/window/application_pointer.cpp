#include "app/window/application_pointer.h"

#include <QApplication>

namespace riapri::window {

ApplicationPointer::~ApplicationPointer() { set(Pointer::Default); }

void ApplicationPointer::set(Pointer pointer) {
    const bool busy = pointer == Pointer::Busy;
    if (busy == overridden_) return;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    overridden_ = busy;
}

}  // namespace riapri::window
