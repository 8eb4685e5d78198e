#pragma once

#include <string>
#include <string_view>

#include "platform/db/value.h"

namespace riapri::db::detail {

// The criteria of a Find: one column compared for equality with one literal.
struct FindCriteria {
    std::string column;
    Value value;
};

// Reads Column='text' (quote doubled inside), Column="text", Column=number, Column=#m/d/yyyy#
// (a time may follow the date), Column=true/false, with blanks allowed around the parts; the
// column may be [bracketed]. Anything else raises 3001.
FindCriteria parseFindCriteria(std::string_view criteria);

}  // namespace riapri::db::detail
