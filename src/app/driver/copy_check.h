#pragma once

#include <filesystem>
#include <string>

#include "app/driver/installation_place.h"

// What a folder named as a safety copy must be before a restore takes it.
namespace riapri {

// Why the copy `name` beside the data folder is not a whole copy of it; empty when it is. A whole
// copy holds what of the system database and the workgroup file lies in the data folder, and at
// least one company's closing-year archive, each a readable database.
std::string notWholeCopy(const InstallationPlace& place, const std::string& name, int closingYear);

// A link in the copy that leads outside the installation, or an empty path when there is none.
// The copy is walked as the restore copies it, links to folders followed (each folder once), so a
// link reached only through another link is looked at too.
std::filesystem::path linkLeadingOut(const std::filesystem::path& copy, const std::filesystem::path& installation);

}  // namespace riapri
