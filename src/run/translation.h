#pragma once

#include <initializer_list>
#include <string>

namespace riapri {

// The program's own English console texts in the operator's language, the way every program of
// the system does it: gettext with the catalogue "riapri", the language chosen by LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG. Only these texts follow the locale: the process keeps the C locale,
// so figures, dates and the system's error texts (which the log and the report hold) stay the same.
// The catalogues are looked for in RIAPRI_LOCALE_DIR when set, else in the folder `locale`
// beside the program (a build folder), else in share/locale beside the program's bin folder,
// where an installation puts them (/usr/share/locale for the package).
void startTranslations();

// `english` in the operator's language (itself where no catalogue has it), with {1}, {2}... replaced
// by `values` in order. The texts are written with numbered places so that a translation may put
// them in another order.
std::string translated(const char* english, std::initializer_list<std::string> values = {});

// Marks a text kept aside for the catalogue; translated() translates it where it is used.
constexpr const char* forTranslation(const char* english) { return english; }

}  // namespace riapri
