#pragma once

#include "run/operator.h"

namespace riapri::window {

// The application-wide mouse pointer: the hourglass while a long step works, the default shape
// otherwise. At most one override is ever in place, however often the steps ask for the
// hourglass, so one request for the default shape always brings the default back.
class ApplicationPointer {
public:
    ApplicationPointer() = default;
    ApplicationPointer(const ApplicationPointer&) = delete;
    ApplicationPointer& operator=(const ApplicationPointer&) = delete;
    ~ApplicationPointer();

    void set(Pointer pointer);

    // For as long as it lives the pointer is the ordinary arrow, even while a step keeps the
    // hourglass on: a message box waits for the operator, and an hourglass over its buttons
    // would say the opposite. The hourglass comes back when it goes.
    class ArrowWhileAsking {
    public:
        explicit ArrowWhileAsking(ApplicationPointer& pointer);
        ArrowWhileAsking(const ArrowWhileAsking&) = delete;
        ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;
        ~ArrowWhileAsking();

    private:
        ApplicationPointer& pointer_;
    };

private:
    bool overridden_ = false;
};

}  // namespace riapri::window
