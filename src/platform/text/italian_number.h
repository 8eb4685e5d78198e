#pragma once

#include <string>

// Figures as an Italian office writes them: a dot between thousands, a comma before the decimals
// (1.234.567,25). Every figure the operator reads (the report, the previews' text, the window)
// takes this form; machine-read output (JSON) keeps plain numbers.
namespace riapri::text {

// A whole count: "4.001", "-12".
std::string italianCount(long long value);

// A quantity with at most `decimals` decimals, trailing zeros dropped: "22.183,5", "0", "-0,125".
// A quantity that is not a finite number is "non numerico".
std::string italianQuantity(double value, int decimals = 3);

}  // namespace riapri::text
