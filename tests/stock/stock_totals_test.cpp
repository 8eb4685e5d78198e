#include "stock/stock_totals.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "stock_fixture.h"

namespace riapri {
namespace {

class StockTotals : public test::StockTest {
protected:
    test::DepotSums totalsOf(db::Connection& archive, const std::string& code) {
        ctx.CodiceArticolo = code;
        LEGGO_MOVIMENTI(ctx, archive);
        return {ctx.Giacenze[1], ctx.Giacenze[2], ctx.Giacenze[3], ctx.Giacenze[4], ctx.Giacenze[5]};
    }
};

TEST_F(StockTotals, EveryArticleGetsThePlainSumOfItsMovementsPerDepot) {
    const auto expected = movementSums(closingArchive());
    const auto articles = test::queryRows(closingArchive(), "select CodArt from ANAG_ART");
    ASSERT_GT(articles.size(), expected.size()) << "some article should have no movement at all";
    db::Connection archive = openArchive(ClosingYear);

    for (const auto& article : articles) {
        const std::string& code = article[0];
        const auto found = expected.find(code);
        const test::DepotSums want = found == expected.end() ? test::DepotSums{} : found->second;
        EXPECT_EQ(totalsOf(archive, code), want) << code;
    }
    // One yield at the start of every depot.
    EXPECT_EQ(ui.yields, 5 * static_cast<int>(articles.size()));
}

TEST_F(StockTotals, CodesAreUpperCasedTrimmedAndQuotedBeforeTheyAreCompared) {
    const auto sums = movementSums(closingArchive());
    ASSERT_NE(sums.at("ART'0003")[0], 0.0);
    ASSERT_NE(sums.at("art00004")[0], 0.0);
    ASSERT_NE(sums.at("ART00002")[0] + sums.at("ART00002")[1], 0.0);
    db::Connection archive = openArchive(ClosingYear);

    const struct {
        std::string asked;
        std::string stored;
    } cases[] = {
        {"ART'0003", "ART'0003"},    // apostrophe doubled inside the command text
        {"art'0003", "ART'0003"},
        {"art00004", "art00004"},    // stored in lower case, asked in upper case
        {"  ART00002 ", "ART00002"}, // blanks at both ends taken off
        {"art00002", "ART00002"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(totalsOf(archive, c.asked), sums.at(c.stored)) << c.asked;
    }
}

TEST_F(StockTotals, OnlyTheTwoDigitDepotCodeCounts) {
    // ART00005 has no movement of its own: give it some under depot codes that look like 1.
    test::execute(closingArchive(),
                  "insert into MOV_MAG (CodArt, Dep, Qta) values "
                  "('ART00005', '1', 7), ('ART00005', ' 1', 11), ('ART00005', '001', 17), "
                  "('ART00005', '02', 2.5), ('ART00005', '05', -4.25)");
    db::Connection archive = openArchive(ClosingYear);

    EXPECT_EQ(totalsOf(archive, "ART00005"), (test::DepotSums{0, 2.5, 0, 0, -4.25}));
}

TEST_F(StockTotals, NegativeAndZeroSumsAreKeptAsTheyAre) {
    const auto sums = movementSums(closingArchive());
    db::Connection archive = openArchive(ClosingYear);

    const auto negative = totalsOf(archive, "ART00007");
    EXPECT_LT(negative[0], 0.0);
    EXPECT_LT(negative[1], 0.0);
    EXPECT_EQ(negative, sums.at("ART00007"));

    // A load and the same unload in depot 01: the sum is exactly 0, its only stock is in 02.
    const auto balanced = totalsOf(archive, "ART00006");
    EXPECT_EQ(balanced[0], 0.0);
    EXPECT_GT(balanced[1], 0.0);
    EXPECT_EQ(balanced, sums.at("ART00006"));
}

TEST_F(StockTotals, NothingOfThePreviousArticleSurvivesAndSlotsSixToTenAreLeftAlone) {
    db::Connection archive = openArchive(ClosingYear);
    for (int slot = 6; slot <= 10; ++slot) ctx.Giacenze[slot] = 100.0 + slot;
    ASSERT_NE(totalsOf(archive, "ART00007"), test::DepotSums{});

    EXPECT_EQ(totalsOf(archive, "ART00005"), test::DepotSums{});
    EXPECT_EQ(totalsOf(archive, "NO SUCH ARTICLE"), test::DepotSums{});
    for (int slot = 6; slot <= 10; ++slot) EXPECT_EQ(ctx.Giacenze[slot], 100.0 + slot);
    // The sum recordset stays open for the next query, which closes it first.
    EXPECT_EQ(ctx.RsSomma.State(), db::ObjectState::Open);
}

TEST_F(StockTotals, AFailureReachesTheCallerWithTheDepotsDoneSoFar) {
    db::Connection archive = openArchive(ClosingYear);
    const test::DepotSums previous{1.5, 2.5, 3.5, 4.5, 5.5};
    for (int depot = 1; depot <= 5; ++depot) ctx.Giacenze[depot] = previous[depot - 1];
    const auto sums = movementSums(closingArchive()).at("ART00001");
    // The archive goes away while the window handles its events before depot 3.
    ui.onYield = [&] {
        if (ui.yields == 3) archive.Close();
    };

    ctx.CodiceArticolo = "ART00001";
    EXPECT_THROW(LEGGO_MOVIMENTI(ctx, archive), Error);
    EXPECT_EQ(ctx.Giacenze[1], sums[0]);
    EXPECT_EQ(ctx.Giacenze[2], sums[1]);
    EXPECT_EQ(ctx.Giacenze[3], 0.0);
    EXPECT_EQ(ctx.Giacenze[4], previous[3]);
    EXPECT_EQ(ctx.Giacenze[5], previous[4]);
}

}  // namespace
}  // namespace riapri
