/*
 * Joins an archive path and a state word with "*", and splits such an entry back into both.
 */
#include "archive/company_entry.h"

namespace riapri::archive {

std::string companyEntry(std::string_view archivePath, std::string_view state) {
    std::string entry(archivePath);
    entry.append("*").append(state);
    return entry;
}

EntryPieces splitCompanyEntry(std::string_view entry) {
    const std::size_t star = entry.find('*');
    if (star == std::string_view::npos) return {std::string(entry), {}};
    const std::string_view rest = entry.substr(star + 1);
    // For "a*ATTIVA*x" the state is "ATTIVA": anything after a second star is dropped.
    return {std::string(entry.substr(0, star)), std::string(rest.substr(0, rest.find('*')))};
}

}  // namespace riapri::archive
