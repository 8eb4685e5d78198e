/*
 * Counts the companies in the list that stand in a given state.
 */
#include "archive/company.h"

#include <algorithm>

namespace riapri::archive {

int Companies::count(CompanyState state) const {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [state](const Company& c) { return c.state == state; }));
}

}  // namespace riapri::archive
