#pragma once

#include "app/run/operator.h"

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

private:
    bool overridden_ = false;
};

}  // namespace riapri::window
