#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "company_data.h"
#include "random_stream.h"

// The pieces of a company's sample data; makeCompanyData puts them together.
namespace riapri::installation::sample {

// A day of the given year, at midnight.
DateTime dateIn(RandomStream& random, int year);
// A time of day between 08:00:00 and 18:59:59.
DateTime workingTime(RandomStream& random);
// A whole number of cents as an amount.
double amount(RandomStream& random, int lowCents, int highCents);
// A multiple of 0.25 from low/4 to high/4: sums of these are exact in double precision.
double quantity(RandomStream& random, int lowQuarters, int highQuarters);
// value in decimal, with leading zeros up to width digits.
std::string padded(long long value, int width);
// A code of the sample data: the prefix, then the value padded to width digits ("C0012").
std::string code(std::string_view prefix, long long value, int width);

CompanyRow company(RandomStream& random, int number);
std::vector<ArticleRow> articles(RandomStream& random, int count);
// Numbered in date order; the special articles get the movements the format promises.
std::vector<MovementRow> movements(RandomStream& random, const std::vector<ArticleRow>& articles, int count);
// Sets the stored stock columns to the true per-depot sums plus a positive amount.
void misstateStock(RandomStream& random, std::vector<ArticleRow>& articles, const std::vector<MovementRow>& movements);
std::vector<CommissionRow> commissions(RandomStream& random);
std::vector<TransportRow> transports(RandomStream& random);
std::vector<ReasonRow> reasons();
// The document tables of the named reasons; NOTE_CREDITO has no body table.
// `headersPerTable` headers per table, two lines each.
std::vector<DocumentTables> documents(RandomStream& random, const std::vector<ArticleRow>& articles,
                                      int headersPerTable);
// The fixed cases around the purge boundary first, then dates spread over the closing and the
// opening year up to `count` rows.
std::vector<DueDateRow> dueDates(RandomStream& random, int count);
std::vector<CounterColumn> counters(RandomStream& random, const CompanyData& data);

}  // namespace riapri::installation::sample
