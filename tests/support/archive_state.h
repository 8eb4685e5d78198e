#pragma once

#include <filesystem>
#include <string>

namespace riapri::test {

// A database's tables and rows as text, without row ids and times of day (OraMov, Eseguita):
// rows are sorted on every column, so two runs that wrote the same rows in another order compare
// equal.
std::string contentsOf(const std::filesystem::path& database);

// What the companies' year folders under `dataFolder` hold: every archive's contents, every other
// file's bytes. Each archive must pass the engine's integrity check.
std::string companiesState(const std::filesystem::path& dataFolder);

}  // namespace riapri::test
