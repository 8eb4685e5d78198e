/*
 * Reads an installation's settings from the environment, using the given default when a variable
 * is unset or empty.
 */
#include "platform/settings.h"

#include <cstdlib>

namespace riapri {

std::string setting(const char* name, const std::string& defaultValue) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : defaultValue;
}

std::string databasePassword() { return setting("RIAPRI_DB_PASSWORD", "kR482930tQ"); }

}  // namespace riapri
