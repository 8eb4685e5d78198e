#pragma once

#include "company_data.h"

namespace riapri::sqlite {
class Database;
}

namespace riapri::installation {

// Inserts every row of the data into tables made by createArchiveTables, in the data's order.
void insertArchiveRows(sqlite::Database& db, const CompanyData& data);

}  // namespace riapri::installation
