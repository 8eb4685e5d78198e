/*
 * Empties each MovementTables table in turn through the caller's command, skipping one that does
 * not exist and stopping at any other failure.
 */
#include <string>
#include <string_view>

#include "platform/db/command.h"
#include "purge/missing_table.h"
#include "purge/purge_steps.h"

namespace riapri::purge {

void purgeMovements(db::Command& command) {
    for (const std::string_view table : MovementTables) {
        command.setCommandText("delete * from " + std::string(table));
        passOverMissingTable([&] { command.Execute(); });
    }
}

}  // namespace riapri::purge
