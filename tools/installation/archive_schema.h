#pragma once

#include "company_data.h"

namespace riapri::sqlite {
class Database;
}

namespace riapri::installation {

// Creates the tables and indexes of a company archive: the fixed ones, one pair of document
// tables per named reason (no body table where the data says so) and the CONTATORI columns.
void createArchiveTables(sqlite::Database& db, const CompanyData& data);

}  // namespace riapri::installation
