#pragma once

#include <string>
#include <string_view>

// A slot of the company list: the path of the company's closing-year archive, "*", and a state
// word. Only "ATTIVA" entries are treated by the run.
namespace riapri::archive {

inline constexpr std::string_view ActiveState = "ATTIVA";
// An opening-year archive that already holds its opening movements: the run passes it over.
inline constexpr std::string_view OpenedState = "APERTA";
// An opening-year archive that could not be checked: nothing of the company is touched.
inline constexpr std::string_view UncheckedState = "NON VERIFICATA";
// A company whose opening-year archive this run has not (yet) made from the closing year: its
// opening-year archive is never purged nor given opening movements.
inline constexpr std::string_view NotCopiedState = "NON COPIATA";

std::string companyEntry(std::string_view archivePath, std::string_view state);

// The pieces before the first "*" and between the first and the second; an entry without "*"
// has an empty state.
struct EntryPieces {
    std::string archivePath;
    std::string state;
};
EntryPieces splitCompanyEntry(std::string_view entry);

}  // namespace riapri::archive
