#pragma once

#include "installation/installation.h"
#include "support/temp_drive.h"

namespace riapri::test {

// A generated installation of company 1 on a temporary drive C:, with the fewest articles and
// movements that still hold every special case of the sample data: for suites that generate it
// once and give each test a copy of what it needs.
struct SmallInstallation {
    SmallInstallation();

    TempDrive drive;
    installation::Installation made;
};

}  // namespace riapri::test
