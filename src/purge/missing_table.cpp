/*
 * Runs a database step and swallows only the table-not-found error, answering false; any other
 * error is rethrown unchanged.
 */
#include "purge/missing_table.h"

#include "platform/error.h"
#include "platform/error_codes.h"

namespace riapri::purge {

bool passOverMissingTable(const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const Error& failure) {
        if (failure.number() != errc::TableNotFound) throw;
        return false;
    }
}

}  // namespace riapri::purge
