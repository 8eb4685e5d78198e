// The report's file name read back: which operation wrote it, and in what order reports were
// written, whatever names the office leaves beside them.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "report/report_name.h"

namespace riapri::report {
namespace {

// A file name paired with the operation readReportName must recover from it, or nullopt when the
// name must be refused; `name` only labels the case.
struct NameCase {
    const char* name;
    std::string file;
    std::optional<Operation> operation;
};

// gtest calls this to print a parameter, so a failing case shows its label rather than the raw
// bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ReportNames : public testing::TestWithParam<NameCase> {};

// Whether a name is read must match whether an operation is expected; the operation is compared
// only when both are present.
TEST_P(ReportNames, TellTheOperationOnlyForAReportsName) {
    const NameCase& c = GetParam();
    const std::optional<ReportName> read = readReportName(c.file);
    ASSERT_EQ(read.has_value(), c.operation.has_value()) << c.file;
    if (read) {
        EXPECT_EQ(read->operation, *c.operation);
    }
}

// The labels become the test names, so each one must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(
    Files, ReportNames,
    testing::Values(NameCase{"Opening", "riepilogo_Riapertura_2025_05032025_103015.html", Operation::Opening},
                    NameCase{"RecarryTakenLater", "riepilogo_Riporto_2025_05032025_103015_2.html", Operation::Recarry},
                    NameCase{"Undo", "riepilogo_Annullamento_2025_31122025_235959.html", Operation::UndoOpening},
                    NameCase{"CompanyRestore", "riepilogo_Ripristino_2025_01012025_000000_12.html",
                             Operation::CompanyRestore},
                    NameCase{"AnotherWord", "riepilogo_Stampa_2025_05032025_103015.html", std::nullopt},
                    NameCase{"NoTime", "riepilogo_Riapertura_2025_05032025.html", std::nullopt},
                    NameCase{"LettersInTheDate", "riepilogo_Riapertura_2025_05O32025_103015.html", std::nullopt},
                    NameCase{"AnEmptyNumber", "riepilogo_Riapertura_2025_05032025_103015_.html", std::nullopt},
                    NameCase{"NotAPage", "riepilogo_Riapertura_2025_05032025_103015.txt", std::nullopt},
                    NameCase{"ACopyOfAReport", "riepilogo_Riapertura_2025_05032025_103015 (copia).html", std::nullopt}),
    [](const testing::TestParamInfo<NameCase>& named) { return std::string(named.param.name); });

TEST(ReportNameOrder, FollowsTheTimeThenTheNumberOfTheName) {
    // value() throws on a name that cannot be read, so an unreadable name makes the test fail.
    const auto order = [](const std::string& file) { return readReportName(file).value().order; };
    // A later day of an earlier month, a later second, the name's later numbers (past 9).
    EXPECT_LT(order("riepilogo_Riapertura_2025_31012025_103015.html"),
              order("riepilogo_Riporto_2025_01022025_080000.html"));
    // At the same date, a later second orders later.
    EXPECT_LT(order("riepilogo_Riporto_2025_01022025_080000.html"),
              order("riepilogo_Riporto_2025_01022025_080001.html"));
    // At the same second, a name ending in a number orders after one without a number, even across
    // operations.
    EXPECT_LT(order("riepilogo_Riporto_2025_01022025_080001.html"),
              order("riepilogo_Ripristino_2025_01022025_080001_2.html"));
    // The numbers are compared as numbers: 9 orders before 10, which a comparison of the text
    // would reverse.
    EXPECT_LT(order("riepilogo_Ripristino_2025_01022025_080001_9.html"),
              order("riepilogo_Ripristino_2025_01022025_080001_10.html"));
}

TEST(ReportNameOrder, ReadsBackTheNameTheReportIsWrittenUnder) {
    const DateTime end{2025, 3, 5, 9, 7, 3, false};
    for (const Operation operation :
         {Operation::Opening, Operation::Recarry, Operation::UndoOpening, Operation::CompanyRestore}) {
        const std::string base = reportBaseName(operation, 2025, end);
        const std::optional<ReportName> read = readReportName(base + ".html");
        ASSERT_TRUE(read) << base;
        EXPECT_EQ(read->operation, operation) << base;
        // A base name and the same name with "_1" order equally, so "_1" ranks the same as no
        // number.
        EXPECT_EQ(read->order, readReportName(base + "_1.html").value().order) << base;
    }
    // The date is written as day, month, year and the time as hour, minute, second, each
    // zero-padded: 5 March 2025 at 09:07:03 gives "05032025_090703".
    EXPECT_EQ(reportBaseName(Operation::Recarry, 2025, end), "riepilogo_Riporto_2025_05032025_090703");
}

}  // namespace
}  // namespace riapri::report
