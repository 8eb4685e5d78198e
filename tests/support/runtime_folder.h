#pragma once

namespace riapri::test {

// Qt wants a private runtime folder (XDG_RUNTIME_DIR, made by the login session) and warns on
// every start without one: test machines and CI containers have no login session. When the
// variable is not set, this process and the programs it starts get a fresh folder of mode 0700,
// removed when the process ends. Called before a QApplication is made or a program is started.
void provideRuntimeFolder();

}  // namespace riapri::test
