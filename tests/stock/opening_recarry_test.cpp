#include "stock/opening_recarry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stock_fixture.h"

namespace riapri {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string Opening = std::to_string(test::TestYears.opening());
const std::string OpeningMovements =
    "TipoMov = 'RIAPERTURA' AND DataMov = '" + Opening + "-01-01 00:00:00' AND Dep IN ('01', '02')";

// The columns every opening movement bears beyond its date, depot, type, article and quantity.
const std::string FixedColumns =
    "'RIPORTO DA ESERCIZIO PRECEDENTE', 'TERVAL', 'F', 'RIAPERTURA', '" + Opening + "-01-01 00:00:00', '0'";

class OpeningRecarry : public test::StockTest {
protected:
    // A year opened before the program kept its record: the closing stock of depots 1 and 2
    // carried by opening movements that bear the opening's columns, one
    // movement of the year's own, and a new closing-year load that the re-carry must bring over.
    void openYear() {
        copyGeneratedDrive();
        prepareOpeningArchive(5000);
        test::execute(openingArchive(),
                      "ATTACH DATABASE '" + closingArchive().string() +
                          "' AS closing;"
                          "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta, "
                          "DescrMov, CodCliFor, TipoCliFor, TipoDoc, DataDoc, NumDoc) "
                          "SELECT 1000 + rowid, '" +
                          Opening + "-01-01 00:00:00', '01', 'C', 'RIAPERTURA', CodArt, Giacenza1, " + FixedColumns +
                          " FROM closing.ANAG_ART WHERE Giacenza1 <> 0 UNION ALL SELECT 3000 + rowid, '" + Opening +
                          "-01-01 00:00:00', '02', 'C', 'RIAPERTURA', CodArt, Giacenza2, " + FixedColumns +
                          " FROM closing.ANAG_ART WHERE Giacenza2 <> 0;"
                          "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta) "
                          "SELECT 4999, '" +
                          Opening + "-02-01 00:00:00', '01', 'S', 'VENDITA', min(CodArt), -1 FROM ANAG_ART;");
        test::execute(closingArchive(),
                      "UPDATE ANAG_ART SET Giacenza1 = ifnull(Giacenza1, 0) + 2.5 "
                      "WHERE rowid = (SELECT min(rowid) FROM ANAG_ART)");
    }

    Rows carried() const {
        return test::queryRows(openingArchive(),
                               "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE " + OpeningMovements + " ORDER BY 1, 2");
    }
    Rows closingStock() const {
        return test::queryRows(closingArchive(),
                               "SELECT CodArt, '01', Giacenza1 FROM ANAG_ART WHERE Giacenza1 <> 0 UNION ALL "
                               "SELECT CodArt, '02', Giacenza2 FROM ANAG_ART WHERE Giacenza2 <> 0 ORDER BY 1, 2");
    }
};

// What was read of the opening year ahead is used only while the file is as it was then: another
// user's change in between is read again, and the opening movements end as the closing stock gives
// them all the same.
TEST_F(OpeningRecarry, WhatWasReadAheadIsUsedOnlyWhileTheFileIsUnchanged) {
    const struct {
        const char* what;
        const char* change;  // on the opening year, by another user, after the reading ahead
    } cases[] = {
        {"nothing changed", ""},
        {"an opening movement's quantity changed",
         "UPDATE MOV_MAG SET Qta = Qta + 100 WHERE rowid = (SELECT max(rowid) FROM MOV_MAG WHERE TipoMov = "
         "'RIAPERTURA')"},
        {"an opening movement removed",
         "DELETE FROM MOV_MAG WHERE rowid = (SELECT min(rowid) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = "
         "'02')"},
        {"an opening movement doubled",
         "INSERT INTO MOV_MAG SELECT * FROM MOV_MAG WHERE rowid = (SELECT max(rowid) FROM MOV_MAG WHERE TipoMov = "
         "'RIAPERTURA' AND Dep = '01')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openYear();
        std::optional<db::FileReading> readAhead = readOpeningYear(openingArchive(), test::TestYears.opening());
        ASSERT_TRUE(readAhead.has_value());
        if (*c.change) test::execute(openingArchive(), c.change);

        const RecarryResult result = recarryOpeningYear(ctx, Company, std::move(readAhead));

        EXPECT_TRUE(result.written);
        EXPECT_EQ(carried(), closingStock());
        EXPECT_EQ(test::queryRows(openingArchive(), "SELECT count(*) FROM MOV_MAG WHERE TipoMov = 'VENDITA'"),
                  (Rows{{"1"}}));
    }
}

}  // namespace
}  // namespace riapri
