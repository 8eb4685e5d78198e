#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace riapri::db::detail {

class Engine;

// The engines of the open database files, by canonical host path, so that every connection to
// one file (whatever the spelling) shares one engine while any connection holds it.
// Thread rule: open() may be called from any thread (the map is guarded by a mutex of its own, held
// only while the engine is found or made); the engine it returns is not synchronised (engine.h).
namespace registry {

// The engine of an existing file, opened or found open; `displayPath` names it in errors. Raises
// 3024 when the file is missing, 3343 when it is not a database. `readOnly`: an engine that only
// reads (Engine's readOnly), or the file's engine for writing when one is open already, its view
// being the process's own; an engine for writing is never one that only reads.
std::shared_ptr<Engine> open(const std::filesystem::path& hostFile, const std::string& displayPath,
                             bool readOnly = false);

}  // namespace registry

}  // namespace riapri::db::detail
