#include "stock/totals_ahead.h"

#include <gtest/gtest.h>

#include <fstream>

#include "stock/stock_recomputation.h"
#include "stock_fixture.h"

namespace riapri {
namespace {

class TotalsAhead : public test::StockTest {
protected:
    // The closing year's stock recomputed inside one transaction with the totals made ahead
    // where they still hold, as a run recomputes it.
    void recomputeWith(std::optional<stock::MovementTotals::Ahead>& madeAhead) {
        db::Connection archive = openArchive(test::TestYears.closing);
        archive.BeginTrans();
        recomputeStock(ctx, archive, nullptr,
                       [&madeAhead](db::Connection& read) { return stock::totalsNow(madeAhead, read); });
        archive.CommitTrans();
    }
};

// Whatever happened to the archive between the totals made ahead and its recomputation, the
// stored stock ends as the sums of the movements the archive holds when it is recomputed.
TEST_F(TotalsAhead, TheStockIsAlwaysTheSumsOfTheMovementsAtTheRecomputation) {
    const struct {
        const char* what;
        const char* change;  // run on the archive by another user after the totals were made
    } cases[] = {
        {"nothing changed", ""},
        {"a movement added", "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00001', '01', 1000.5)"},
        {"a movement's quantity changed",
         "update MOV_MAG set Qta = Qta + 7 where rowid = (select min(rowid) from "
         "MOV_MAG where Dep = '02')"},
        {"a movement removed", "delete from MOV_MAG where rowid = (select max(rowid) from MOV_MAG where Dep = '01')"},
    };
    for (const auto& c : cases) {
        copyGeneratedDrive();
        std::optional<stock::MovementTotals::Ahead> madeAhead;
        {
            stock::TotalsAhead ahead({closingArchive()});
            madeAhead = ahead.take(closingArchive());
        }
        ASSERT_TRUE(madeAhead.has_value()) << c.what;
        if (*c.change) test::execute(closingArchive(), c.change);
        const auto sums = movementSums(closingArchive());

        recomputeWith(madeAhead);

        for (const auto& [code, stock] : storedStock(closingArchive())) {
            const auto found = sums.find(code);
            EXPECT_EQ(stock, found == sums.end() ? test::DepotSums{} : found->second) << c.what << ": " << code;
        }
    }
}

// A journal beside the archive is a change under way: nothing is made ahead of it, nor of a file
// the run did not name.
TEST_F(TotalsAhead, NothingIsMadeAheadOfAnArchiveWithAJournalOrOfAnotherFile) {
    std::ofstream(closingArchive().string() + "-journal") << "";
    stock::TotalsAhead ahead({closingArchive()});

    EXPECT_FALSE(ahead.take(closingArchive()).has_value());
    EXPECT_FALSE(ahead.take(openingArchive()).has_value());
}

}  // namespace
}  // namespace riapri
