#include "platform/db/detail/engine_registry.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/db/detail/engine.h"
#include "platform/db/detail/errors.h"

namespace riapri::db::detail::registry {

namespace {

struct Registry {
    std::recursive_mutex mutex;  // an engine that fails while opening is let go under it
    std::map<std::string, std::weak_ptr<Engine>> engines;
    std::vector<std::shared_ptr<Engine>> kept;
};

Registry& instance() {
    static Registry registry;
    return registry;
}

bool hasSqliteHeader(const std::filesystem::path& file) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::ifstream in(file, std::ios::binary);
    std::array<char, 100> header{};
    if (!in.read(header.data(), header.size())) return false;
    return std::memcmp(header.data(), kMagic, sizeof kMagic) == 0;
}

}  // namespace

std::shared_ptr<Engine> open(const std::filesystem::path& hostFile, const std::string& displayPath) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(hostFile, error);
    if (error) raiseCouldNotFindFile(displayPath);
    Registry& reg = instance();
    std::lock_guard lock(reg.mutex);
    // Engines kept for their gathered writes try again whenever a connection opens, so that a
    // file another process held at the time is not left waiting for the end of the program.
    for (const auto& kept : std::vector<std::shared_ptr<Engine>>(reg.kept)) kept->batch().retryWhileKept();
    auto& slot = reg.engines[canonical.string()];
    if (auto existing = slot.lock()) return existing;
    if (!hasSqliteHeader(canonical)) raiseUnrecognizedFormat(displayPath);
    try {
        auto engine = std::make_shared<Engine>(canonical, displayPath);
        slot = engine;
        return engine;
    } catch (const sqlite::Exception& failure) {
        raiseFromSqlite(failure, Phase::Run, displayPath);
    }
}

std::vector<std::shared_ptr<Engine>> openEngines() {
    Registry& reg = instance();
    std::lock_guard lock(reg.mutex);
    std::vector<std::shared_ptr<Engine>> open;
    for (auto it = reg.engines.begin(); it != reg.engines.end();) {
        if (auto alive = it->second.lock()) {
            open.push_back(std::move(alive));
            ++it;
        } else {
            it = reg.engines.erase(it);
        }
    }
    return open;
}

void keep(Engine& engine) {
    Registry& reg = instance();
    std::lock_guard lock(reg.mutex);
    reg.kept.push_back(engine.shared_from_this());
}

// The caller holds a reference of its own, so the engine outlives the registry's letting go.
void letGo(Engine& engine) {
    Registry& reg = instance();
    std::lock_guard lock(reg.mutex);
    std::erase_if(reg.kept, [&](const std::shared_ptr<Engine>& kept) { return kept.get() == &engine; });
}

}  // namespace riapri::db::detail::registry
