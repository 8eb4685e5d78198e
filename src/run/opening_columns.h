#pragma once

#include <string>
#include <string_view>

namespace riapri {

// The condition on MOV_MAG's columns that every opening movement the program writes meets: the
// columns the opening sets to the same value in every row (type, date, depot 01 or 02, load,
// description, supplier, document), `date` being 1 January of the opening year as a literal of
// the SQL at hand. The time, the article's values and the quantity vary. A row the office made
// by hand differs in at least one of them.
std::string openingColumnsCondition(std::string_view date);

// 1 January of `openingYear` as a date literal of the suite's SQL, and as stored in the files.
std::string jetFirstDay(int openingYear);
std::string storedFirstDay(int openingYear);

}  // namespace riapri
