#include "platform/db/detail/engine_registry.h"

#include <sqlite3.h>

#include <map>
#include <mutex>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"
#include "platform/fs/archive_lock.h"
#include "platform/fs/kept_fd.h"

namespace riapri::db::detail::registry {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Engine>> engines;
};

Registry& instance() {
    static Registry registry;
    return registry;
}

// Read through a kept descriptor: another connection of the program may hold the engine's lock on
// the file, which closing a descriptor of it would drop.
bool hasSqliteHeader(const std::filesystem::path& file) {
    const fs::KeptFd fd = fs::openKept(file);
    return fd && fs::startsAsArchive(fd.get());
}

}  // namespace

std::shared_ptr<Engine> open(const std::filesystem::path& hostFile, const std::string& displayPath, bool readOnly) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(hostFile, error);
    if (error) raiseCouldNotFindFile(displayPath);
    Registry& reg = instance();
    std::lock_guard lock(reg.mutex);
    std::erase_if(reg.engines, [](const auto& entry) { return entry.second.expired(); });
    if (readOnly) {
        const auto writing = reg.engines.find(canonical.string());
        if (writing != reg.engines.end()) {
            if (auto existing = writing->second.lock()) return existing;
        }
    }
    // The engines that only read have a key of their own, which no path can spell.
    auto& slot = reg.engines[readOnly ? canonical.string() + std::string(1, '\0') + "read" : canonical.string()];
    if (auto existing = slot.lock()) return existing;
    if (!hasSqliteHeader(canonical)) raiseUnrecognizedFormat(displayPath);
    try {
        auto engine = std::make_shared<Engine>(canonical, displayPath, readOnly);
        slot = engine;
        return engine;
    } catch (const sqlite::Exception& failure) {
        raiseFromSqlite(failure, Phase::Run, displayPath);
    }
}

}  // namespace riapri::db::detail::registry
