#include "stock/movement_totals.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "stock_fixture.h"

namespace riapri {
namespace {

class MovementTotals : public test::StockTest {
protected:
    test::DepotSums totalsOf(db::Connection& archive, const std::string& code) {
        return stock::MovementTotals::sum(archive).of(code);
    }

    // Replaces every movement of the closing-year archive with the given values rows.
    void setMovements(const std::string& values) {
        test::execute(closingArchive(), "delete from MOV_MAG; insert into MOV_MAG (CodArt, Dep, Qta) values " + values);
    }
};

TEST_F(MovementTotals, EveryArticleGetsThePlainSumOfItsMovementsPerDepot) {
    const auto expected = movementSums(closingArchive());
    const auto articles = test::queryRows(closingArchive(), "select CodArt from ANAG_ART");
    ASSERT_GT(articles.size(), expected.size()) << "some article should have no movement at all";
    db::Connection archive = openArchive(test::TestYears.closing);

    const auto totals = stock::MovementTotals::sum(archive);
    for (const auto& article : articles) {
        const std::string& code = article[0];
        const auto found = expected.find(code);
        const test::DepotSums want = found == expected.end() ? test::DepotSums{} : found->second;
        EXPECT_EQ(totals.of(code), want) << code;
    }
}

// Codes are matched whatever the letter case of any letter, one letter for one letter, and
// without the blanks at either end of either code; nothing else is ignored.
TEST_F(MovementTotals, CodesMatchWhateverTheLetterCaseOfAnyLetter) {
    setMovements(
        "('caffè01', '01', 2), ('CAFFÈ01', '01', 3), ('Caffè01', '02', 0.5), ('CAFFE01', '01', 1000),"
        "('straße', '01', 7), ('STRAẞE', '01', 1), ('STRASSE', '01', 1000), ('strasse', '02', 1000),"
        "('ΣΟΦΊΑ', '03', 4), ('σοφία', '03', 0.25), ('ART''0003', '04', 6), ('art''0003', '04', 1),"
        "('art00004', '05', -2), ('ART00004 ', '05', 1000), ('ART 00004', '05', 1), ('Ǆ1', '01', 3), ('ǆ1', '01', 1)");
    db::Connection archive = openArchive(test::TestYears.closing);
    const auto totals = stock::MovementTotals::sum(archive);

    const struct {
        std::string asked;
        test::DepotSums expected;
    } cases[] = {
        {"caffè01", {5, 0.5, 0, 0, 0}},  // accented letters in either case
        {"CAFFÈ01", {5, 0.5, 0, 0, 0}},
        {"CAFFE01", {1000, 0, 0, 0, 0}},  // a letter without its accent is another letter
        {"straße", {8, 0, 0, 0, 0}},      // ß matches ẞ, never SS
        {"STRASSE", {1000, 1000, 0, 0, 0}},
        {"σοφία", {0, 0, 4.25, 0, 0}},
        {"ART'0003", {0, 0, 0, 7, 0}},       // an apostrophe is an ordinary character
        {"ART00004", {0, 0, 0, 0, 998}},     // a movement's blanks at either end are taken off
        {"  art00004 ", {0, 0, 0, 0, 998}},  // and so are the article's
        {"ǅ1", {4, 0, 0, 0, 0}},             // a title-case letter matches both its cases
        {"NO SUCH ARTICLE", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(totals.of(c.asked), c.expected) << c.asked;
}

TEST_F(MovementTotals, OnlyTheTwoDigitDepotCodeCounts) {
    // ART00005 has no movement of its own: give it some under depot codes that look like 1.
    test::execute(closingArchive(),
                  "insert into MOV_MAG (CodArt, Dep, Qta) values "
                  "('ART00005', '1', 7), ('ART00005', ' 1', 11), ('ART00005', '001', 17), ('ART00005', '01 ', 19),"
                  "('ART00005', 1, 23), ('ART00005', null, 29), ('ART00005', '06', 31),"
                  "('ART00005', '02', 2.5), ('ART00005', '05', -4.25)");
    db::Connection archive = openArchive(test::TestYears.closing);

    EXPECT_EQ(totalsOf(archive, "ART00005"), (test::DepotSums{0, 2.5, 0, 0, -4.25}));
}

TEST_F(MovementTotals, NegativeAndZeroSumsAreKeptAsTheyAre) {
    const auto sums = movementSums(closingArchive());
    db::Connection archive = openArchive(test::TestYears.closing);
    const auto totals = stock::MovementTotals::sum(archive);

    const auto negative = totals.of("ART00007");
    EXPECT_LT(negative[0], 0.0);
    EXPECT_LT(negative[1], 0.0);
    EXPECT_EQ(negative, sums.at("ART00007"));

    // A load and the same unload in depot 01: the sum is exactly 0, its only stock is in 02.
    const auto balanced = totals.of("ART00006");
    EXPECT_EQ(balanced[0], 0.0);
    EXPECT_GT(balanced[1], 0.0);
    EXPECT_EQ(balanced, sums.at("ART00006"));
}

// Quantities count as the engine's sum() takes them; a total that is no finite number is never
// given out as a figure.
TEST_F(MovementTotals, QuantitiesCountAsTheEngineSumsThemAndATotalMustBeAFiniteNumber) {
    setMovements(
        "('TESTO', '01', '1,5'), ('TESTO', '01', 2), ('TESTO', '02', 'abc'), ('TESTO', '03', ' 2.5 '),"
        "('TESTO', '04', null), ('TESTO', '05', null), ('TESTO', '05', 1),"
        "('ENORME', '01', 1e308), ('ENORME', '01', 1e308), ('ENORME', '02', 1),"
        "('INFINITO', '02', 9e999), ('INFINITO', '02', -9e999),"
        "('meno', '03', -1e308), ('MENO', '03', -1e308),"
        "('sì', '04', 9e999), ('SÌ', '04', -9e999)");
    // The engine's own figures for the text quantities, so that the test states what it relies on.
    ASSERT_EQ(test::queryNumber(closingArchive(), "select sum(Qta) from MOV_MAG where CodArt = 'TESTO' and Dep = '01'"),
              3.0);
    db::Connection archive = openArchive(test::TestYears.closing);
    const auto totals = stock::MovementTotals::sum(archive);

    EXPECT_EQ(totals.of("TESTO"), (test::DepotSums{3, 0, 2.5, 0, 1}));
    const struct {
        std::string code;
        std::string depot;
    } notFinite[] = {
        {"ENORME", "01"},    // the sum overflows
        {"INFINITO", "02"},  // infinity minus infinity
        {"MENO", "03"},      // an overflow made of two codes that match
        {"sì", "04"},        // infinity minus infinity across codes the archive keeps apart
    };
    for (const auto& c : notFinite) {
        try {
            totals.of(c.code);
            ADD_FAILURE() << c.code << " gave a figure";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.number(), errc::Overflow) << c.code;
            EXPECT_EQ(failure.description(), "the movements of article " + c.code + " in depot " + c.depot +
                                                 " do not add up to a finite quantity");
        }
    }
}

// Where the order of the additions changes the last bits, every total still has the very bits
// the engine's sum() gives: each code's movements added in the order of the file, then the codes
// that match added in the order of their bytes.
TEST_F(MovementTotals, EachTotalHasTheBitsOfTheEnginesOwnSum) {
    const char* quantities[] = {"0.1", "1e16", "0.7", "-1e16", "0.333333333333333", "0.0022", "-3.3e-7", "12345.6789"};
    std::string values;
    for (int i = 0; i < 400; ++i) {
        const char* code = i % 3 == 0 ? "ordine" : i % 3 == 1 ? "ORDINE" : "Ordine";
        values += std::string(values.empty() ? "" : ",") + "('" + code + "', '0" + std::to_string(1 + i % 2) + "', " +
                  quantities[(i * 5) % 8] + ")";
    }
    setMovements(values);
    const auto engineSum = [&](const std::string& depot) {
        // "ORDINE" < "Ordine" < "ordine" byte for byte.
        return test::queryNumber(closingArchive(),
                                 "select (select sum(Qta) from MOV_MAG where CodArt = 'ORDINE' collate binary and Dep "
                                 "= '" +
                                     depot +
                                     "') + (select sum(Qta) from MOV_MAG where CodArt = 'Ordine' collate "
                                     "binary and Dep = '" +
                                     depot +
                                     "') + (select sum(Qta) from MOV_MAG where CodArt = "
                                     "'ordine' collate binary and Dep = '" +
                                     depot + "')");
    };
    // The same movements added the other way round give other bits: the check can tell.
    ASSERT_NE(engineSum("01"), test::queryNumber(closingArchive(),
                                                 "select sum(Qta) from (select Qta from MOV_MAG where Dep = '01' "
                                                 "order by rowid desc)"));
    db::Connection archive = openArchive(test::TestYears.closing);

    const auto totals = stock::MovementTotals::sum(archive);

    EXPECT_EQ(totals.of("ordine"), (test::DepotSums{engineSum("01"), engineSum("02"), 0, 0, 0}));
}

TEST_F(MovementTotals, AFailureOfTheArchiveReachesTheCaller) {
    db::Connection archive = openArchive(test::TestYears.closing);
    test::execute(closingArchive(), "alter table MOV_MAG rename column Qta to Quantita");

    EXPECT_THROW(stock::MovementTotals::sum(archive), Error);
    archive.Close();
    EXPECT_THROW(stock::MovementTotals::sum(archive), Error);
}

}  // namespace
}  // namespace riapri
