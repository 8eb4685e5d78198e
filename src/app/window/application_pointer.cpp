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

// The shape of the one override is changed, not stacked, so a request for the default shape
// made meanwhile still leaves no override behind.
ApplicationPointer::ArrowWhileAsking::ArrowWhileAsking(ApplicationPointer& pointer) : pointer_(pointer) {
    if (pointer_.overridden_) QApplication::changeOverrideCursor(Qt::ArrowCursor);
}

ApplicationPointer::ArrowWhileAsking::~ArrowWhileAsking() {
    if (pointer_.overridden_) QApplication::changeOverrideCursor(Qt::WaitCursor);
}

}  // namespace riapri::window
