#include "support/runtime_folder.h"

#include <cstdlib>
#include <memory>

#include "support/scratch_folder.h"

namespace riapri::test {

void provideRuntimeFolder() {
    static std::unique_ptr<ScratchFolder> folder;
    if (folder || std::getenv("XDG_RUNTIME_DIR")) return;
    // mkdtemp makes the folder with mode 0700, as Qt requires of it.
    folder = std::make_unique<ScratchFolder>("riapri-runtime");
    setenv("XDG_RUNTIME_DIR", folder->path().c_str(), 1);
}

}  // namespace riapri::test
