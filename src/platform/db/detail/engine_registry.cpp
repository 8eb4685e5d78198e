#include "platform/db/detail/engine_registry.h"

#include <sqlite3.h>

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
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Engine>> engines;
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
    std::erase_if(reg.engines, [](const auto& entry) { return entry.second.expired(); });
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

}  // namespace riapri::db::detail::registry
