/*
 * Builds a sample installation on its own temporary drive with only the minimum numbers of
 * articles and movements; every other option keeps its Options default.
 */
#include "support/small_installation.h"

namespace riapri::test {

SmallInstallation::SmallInstallation() {
    installation::Options options;
    options.driveC = drive.root();
    options.articles = installation::MinimumArticles;
    options.movements = installation::MinimumMovements;
    made = installation::makeInstallation(options);
}

}  // namespace riapri::test
