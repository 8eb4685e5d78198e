#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace riapri::db::detail {

class Engine;

// The engines of the open database files, by canonical host path, so that every connection to
// one file (whatever the spelling) shares one engine while any connection holds it; and the
// engines kept after their last connection because their gathered writes could not be committed
// yet.
namespace registry {

// The engine of an existing file, opened or found open; `displayPath` names it in errors. Raises
// 3024 when the file is missing, 3343 when it is not a database. Engines kept for their writes
// try again to commit them first.
std::shared_ptr<Engine> open(const std::filesystem::path& hostFile, const std::string& displayPath);
// Every engine some connection holds or the registry keeps.
std::vector<std::shared_ptr<Engine>> openEngines();
// Keeps an engine alive without connections until `letGo`.
void keep(Engine& engine);
void letGo(Engine& engine);

}  // namespace registry

}  // namespace riapri::db::detail
