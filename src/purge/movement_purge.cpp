#include <array>
#include <string_view>

#include "platform/db/command.h"
#include "purge/missing_table.h"
#include "purge/purge_steps.h"

namespace riapri::purge {

void purgeMovements(db::Command& command) {
    // Commission and transport movements are optional modules: their tables may be missing.
    constexpr std::array<std::string_view, 3> statements = {
        "delete * from MOV_MAG",
        "delete * from MOV_PROVV",
        "delete * from MOV_TRASP",
    };
    for (const std::string_view statement : statements) {
        command.setCommandText(std::string(statement));
        passOverMissingTable([&] { command.Execute(); });
    }
}

}  // namespace riapri::purge
