#include "stock/opening_movements.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/db/engine_clock.h"
#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"
#include "platform/text/vb_text.h"
#include "stock_fixture.h"
#include "support/manual_engine_clock.h"

namespace riapri {
namespace {

const std::string Completed = "Riapertura Magazzino  completata!";
const std::string Started = "STO CREANDO I MOVIMENTI DI MAGAZZINO NEL NUOVO DB";

std::string lowered(const std::string& text) { return text::LCase(text); }

// Every column of the movements, typed by quote(), in the order they were stored.
const std::string MovementColumns =
    "select quote(Progr_Mov_Mag), quote(DataMov), quote(Dep), quote(Carico_Scarico), quote(DescrMov), "
    "quote(OraMov), quote(TipoMov), quote(CodCliFor), quote(TipoCliFor), quote(TipoDoc), quote(DataDoc), "
    "quote(CodArt), quote(CodIva), quote(CostoMedio), quote(CostoUltimo), quote(CostoStandard), quote(Qta), "
    "quote(NumDoc), quote(Prezzo), quote(Note) from MOV_MAG order by rowid";

class OpeningMovements : public test::StockTest {
protected:
    OpeningMovements() {
        clock.value = DateTime{test::TestYears.opening(), 1, 2, 9, 5, 7, false};
        // Stock that exercises each rule: both depots (one negative), depot 2 only with a null VAT
        // code, a null and a zero, nothing at all.
        test::execute(closingArchive(),
                      "update ANAG_ART set Giacenza1 = 5, Giacenza2 = -2.5 where CodArt = 'ART00001';"
                      "update ANAG_ART set Giacenza1 = 0, Giacenza2 = 3 where CodArt = 'ART00002';"
                      "update ANAG_ART set Giacenza1 = 1.25, Giacenza2 = null where CodArt = 'ART''0003';"
                      "update ANAG_ART set Giacenza1 = null, Giacenza2 = 0 where CodArt = 'ART00005';"
                      "update ANAG_ART set Giacenza1 = null, Giacenza2 = null where CodArt = 'ART00006';"
                      "update ANAG_ART set Giacenza3 = 7, Giacenza4 = -8, Giacenza5 = 9.5;");
    }

    // The movements the closing-year article table calls for, numbered from `counter`.
    std::vector<std::vector<std::string>> expectedMovements(long long counter) const {
        const std::string date = "'" + std::to_string(test::TestYears.opening()) + "-01-01 00:00:00'";
        std::vector<std::vector<std::string>> rows;
        for (const auto& a : test::queryRows(closingArchive(),
                                             "select quote(CodArt), quote(CodIva), quote(CostoMedio), "
                                             "quote(CostoUltimo), quote(CostoStandard), quote(Giacenza1), "
                                             "quote(Giacenza2), ifnull(Giacenza1, 0) <> 0, ifnull(Giacenza2, 0) <> 0 "
                                             "from ANAG_ART order by rowid")) {
            for (int depot = 1; depot <= 2; ++depot) {
                if (a[6 + depot] != "1") continue;
                rows.push_back({std::to_string(counter++),
                                date,
                                "'0" + std::to_string(depot) + "'",
                                "'C'",
                                "'RIPORTO DA ESERCIZIO PRECEDENTE'",
                                "'09:05:07'",
                                "'RIAPERTURA'",
                                "'TERVAL'",
                                "'F'",
                                "'RIAPERTURA'",
                                date,
                                a[0],
                                a[1],
                                a[2],
                                a[3],
                                a[4],
                                a[4 + depot],
                                "'0'",
                                "NULL",
                                "NULL"});
            }
        }
        return rows;
    }

    double counter() const { return test::queryNumber(openingArchive(), "select Progr_Mov_Mag from CONTATORI"); }

    void expectReported() const {
        ASSERT_EQ(ui.messages.size(), 1U);
        const auto& message = ui.messages[0];
        EXPECT_TRUE(message.text.starts_with("Error ")) << message.text;
        EXPECT_TRUE(message.text.ends_with(") in procedure CREAZIONE_MOVIMENTI_MAGAZZINO of Form frmRiapri"))
            << message.text;
        EXPECT_EQ(message.style, MessageStyle::Ok);
        EXPECT_EQ(message.title, "");
        EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::OpeningMovementsWritten));
    }
};

class OpeningMovementsFromCounter : public OpeningMovements, public testing::WithParamInterface<long long> {};

TEST_P(OpeningMovementsFromCounter, CarryDepotsOneAndTwoAsNumberedLoadsAndRecomputeTheNewYear) {
    const long long start = GetParam();
    prepareOpeningArchive(start);
    const auto expected = expectedMovements(start);
    const std::string closingBefore = test::dumpDatabase(closingArchive());

    EXPECT_EQ(createOpeningMovements(ctx, Company), std::nullopt);

    EXPECT_TRUE(ui.messages.empty());
    const auto written = test::queryRows(openingArchive(), MovementColumns);
    EXPECT_EQ(written, expected);
    // Depot and quantity of each movement of the articles set up for the rules.
    const auto of = [&](const std::string& code) {
        std::vector<std::string> depotsAndQuantities;
        for (const auto& row : written) {
            if (row[11] == code) depotsAndQuantities.push_back(row[2] + " " + row[16]);
        }
        return depotsAndQuantities;
    };
    EXPECT_EQ(of("'ART00001'"), (std::vector<std::string>{"'01' 5.0", "'02' -2.5"}));
    EXPECT_EQ(of("'ART00002'"), (std::vector<std::string>{"'02' 3.0"}));
    EXPECT_EQ(of("'ART''0003'"), (std::vector<std::string>{"'01' 1.25"}));
    EXPECT_TRUE(of("'ART00005'").empty());
    EXPECT_TRUE(of("'ART00006'").empty());
    EXPECT_EQ(counter(), static_cast<double>(start + static_cast<long long>(expected.size())));

    // The new year's stock is what was carried: depots 1 and 2 as closed, nothing in 3 to 5.
    const auto closing = storedStock(closingArchive());
    for (const auto& [code, stock] : storedStock(openingArchive())) {
        EXPECT_EQ(stock, (test::DepotSums{closing.at(code)[0], closing.at(code)[1], 0, 0, 0})) << code;
    }
    EXPECT_EQ(test::dumpDatabase(closingArchive()), closingBefore);
    // The mark of the completed opening, with the time the clock gave.
    EXPECT_EQ(test::queryRows(openingArchive(), "select Anno, Eseguita, Programma from RIAPRI_APERTURA"),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(test::TestYears.opening()), clock.now().toStorage(), "riapri"}}));
    // Beside it, the record of what the opening wrote: each movement, the counter it left, the
    // articles the year held.
    const std::string year = std::to_string(test::TestYears.opening());
    EXPECT_EQ(test::queryRows(openingArchive(),
                              "select Anno, Progr_Mov_Mag, CodArt, Dep, Qta from RIAPRI_MOVIMENTI "
                              "order by Progr_Mov_Mag"),
              test::queryRows(openingArchive(), "select " + year +
                                                    ", Progr_Mov_Mag, CodArt, Dep, Qta from MOV_MAG where TipoMov = "
                                                    "'RIAPERTURA' order by Progr_Mov_Mag"));
    EXPECT_EQ(test::queryRows(openingArchive(), "select Anno, Progr_Mov_Mag from RIAPRI_CONTATORE"),
              test::queryRows(openingArchive(), "select " + year + ", Progr_Mov_Mag from CONTATORI"));
    EXPECT_EQ(test::queryRows(openingArchive(), "select CodArt from RIAPRI_ARTICOLI order by CodArt"),
              test::queryRows(openingArchive(), "select CodArt from ANAG_ART order by CodArt"));

    ASSERT_FALSE(ui.progressTexts.empty());
    EXPECT_EQ(ui.progressTexts.front(), Started);
    EXPECT_EQ(ui.progressTexts.back(), Completed);
    // The hourglass once the writing starts, one turn of the window per article, then the
    // recomputation's own pointer; after it the mark, the pointer back, the closing text.
    const std::size_t articles = test::queryRows(closingArchive(), "select CodArt from ANAG_ART").size();
    std::vector<std::string> opening = {"progress: " + Started, "event: " + lowered(Started), "pointer: 11"};
    opening.insert(opening.end(), articles, "yield");
    opening.push_back("pointer: 11");
    ASSERT_GT(ui.calls.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(ui.calls.begin(), ui.calls.begin() + opening.size()), opening);
    const std::vector<std::string> ending = {"notify: stock-recomputed", "notify: opening-movements-written",
                                             "pointer: 0", "progress: " + Completed, "event: " + lowered(Completed)};
    EXPECT_EQ(std::vector<std::string>(ui.calls.end() - ending.size(), ui.calls.end()), ending);
    EXPECT_TRUE(ui.notifiedOf(RunEvent::Kind::OpeningMovementsWritten));
    EXPECT_TRUE(ui.notifiedOf(RunEvent::Kind::StockRecomputed));
    EXPECT_EQ(ui.pointer, Pointer::Default);
}

INSTANTIATE_TEST_SUITE_P(Counter, OpeningMovementsFromCounter, testing::Values(0LL, 250LL));

TEST_F(OpeningMovements, AnOpeningMovementAlreadyThereEndsTheApplicationWithNothingWritten) {
    prepareOpeningArchive();
    test::execute(openingArchive(),
                  "insert into MOV_MAG (CodArt, Dep, TipoMov, Qta) values ('ART00001', '01', "
                  "'RIAPERTURA', 4)");
    const std::string openingBefore = test::dumpDatabase(openingArchive());
    const std::string closingBefore = test::dumpDatabase(closingArchive());

    EXPECT_THROW(createOpeningMovements(ctx, Company), ApplicationEnded);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Ripertura Magazzino Già esistente, impossibile continuare!");
    EXPECT_EQ(ui.messages[0].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[0].title, "Terval");
    ASSERT_GE(ui.calls.size(), 3U);
    EXPECT_EQ(std::vector<std::string>(ui.calls.end() - 3, ui.calls.end()),
              (std::vector<std::string>{"message: Ripertura Magazzino Già esistente, impossibile continuare!",
                                        "pointer: 0", "end"}));
    EXPECT_TRUE(ui.ended);
    EXPECT_EQ(test::dumpDatabase(openingArchive()), openingBefore);
    EXPECT_EQ(test::dumpDatabase(closingArchive()), closingBefore);
}

TEST_F(OpeningMovements, AnEmptyClosingArticleTableWritesNothingAndIsNoFailure) {
    prepareOpeningArchive();
    test::execute(closingArchive(), "delete from ANAG_ART");
    const std::string openingBefore = test::dumpDatabase(openingArchive());

    EXPECT_EQ(createOpeningMovements(ctx, Company), std::nullopt);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Nessun Articolo trovato");
    EXPECT_EQ(ui.messages[0].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[0].title, "Terval");
    // The opening is complete with nothing to carry: its mark is all the archive receives.
    EXPECT_EQ(test::queryRows(openingArchive(), "select Anno, Programma from RIAPRI_APERTURA"),
              (std::vector<std::vector<std::string>>{{std::to_string(test::TestYears.opening()), "riapri"}}));
    // and its record: no movement, the counter as it was, the articles the year holds.
    EXPECT_EQ(test::queryRows(openingArchive(), "select count(*) from RIAPRI_MOVIMENTI"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    EXPECT_EQ(test::queryRows(openingArchive(), "select Anno, Progr_Mov_Mag from RIAPRI_CONTATORE"),
              test::queryRows(openingArchive(), "select " + std::to_string(test::TestYears.opening()) +
                                                    ", Progr_Mov_Mag from CONTATORI"));
    EXPECT_EQ(test::queryRows(openingArchive(), "select CodArt from RIAPRI_ARTICOLI order by CodArt"),
              test::queryRows(openingArchive(), "select CodArt from ANAG_ART order by CodArt"));
    test::execute(openingArchive(),
                  "drop table RIAPRI_APERTURA; drop table RIAPRI_MOVIMENTI; drop table RIAPRI_ARTICOLI; drop table "
                  "RIAPRI_CONTATORE");
    EXPECT_EQ(test::dumpDatabase(openingArchive()), openingBefore);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"progress: " + Started, "event: " + lowered(Started),
                                                  "message: Nessun Articolo trovato"}));
    EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::OpeningMovementsWritten));
}

TEST_F(OpeningMovements, AFailureOnTheLastArticleLeavesNoneOfTheCompanysMovements) {
    prepareOpeningArchive();
    const std::string last =
        test::queryRows(closingArchive(), "select CodArt from ANAG_ART order by rowid desc limit 1")[0][0];
    test::execute(closingArchive(), "update ANAG_ART set Giacenza1 = 4 where CodArt = '" + last + "'");
    test::execute(openingArchive(), "create trigger rifiutato before insert on MOV_MAG when new.CodArt = '" + last +
                                        "' begin select raise(abort, 'movimento rifiutato'); end;");
    const std::string openingBefore = test::dumpDatabase(openingArchive());
    ASSERT_GT(expectedMovements(0).size(), 2U);

    EXPECT_NE(createOpeningMovements(ctx, Company), std::nullopt);

    expectReported();
    // Nothing holds the closing-year archive after the failure: another user may take it whole.
    EXPECT_NO_THROW(test::execute(closingArchive(), "BEGIN EXCLUSIVE; ROLLBACK;"));
    EXPECT_EQ(test::dumpDatabase(openingArchive()), openingBefore);
    EXPECT_EQ(counter(), 0.0);
    // The hourglass and the step's text stay, so the operator sees where it stopped.
    EXPECT_EQ(ui.pointer, Pointer::Busy);
    EXPECT_EQ(ui.progressTexts.back(), Started);

    // Nothing is left holding either archive: the step runs again once the row is accepted.
    test::execute(openingArchive(), "drop trigger rifiutato");
    ui.messages.clear();
    EXPECT_EQ(createOpeningMovements(ctx, Company), std::nullopt);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(test::queryRows(openingArchive(), MovementColumns), expectedMovements(0));
}

// The movements, the counter, the recomputed stock and the mark are one unit: a failure of the
// recomputation leaves the archive exactly as the purge left it, ready for the next run.
TEST_F(OpeningMovements, AFailureOfTheRecomputationLeavesNothingOfTheOpening) {
    prepareOpeningArchive();
    test::execute(openingArchive(),
                  "create trigger bloccato before update on ANAG_ART "
                  "begin select raise(abort, 'articolo bloccato'); end;");
    const std::string openingBefore = test::dumpDatabase(openingArchive());

    EXPECT_NE(createOpeningMovements(ctx, Company), std::nullopt);

    expectReported();
    EXPECT_EQ(test::dumpDatabase(openingArchive()), openingBefore);
    EXPECT_EQ(counter(), 0.0);
    EXPECT_EQ(test::queryNumber(openingArchive(), "select count(*) from sqlite_master where name = 'RIAPRI_APERTURA'"),
              0);
    EXPECT_EQ(ui.pointer, Pointer::Busy);
    EXPECT_NE(ui.progressTexts.back(), Completed);
    EXPECT_NO_THROW(test::execute(closingArchive(), "BEGIN EXCLUSIVE; ROLLBACK;"));
}

TEST_F(OpeningMovements, AnOpeningThatCannotBeCommittedIsReportedAndLeavesNothing) {
    prepareOpeningArchive();
    const std::string openingBefore = test::dumpDatabase(openingArchive());
    // The wait for the reader to let go passes on the layer's clock, without sleeping.
    test::ManualEngineClock engineClock;
    db::UseEngineClock usingEngineClock(engineClock);
    // Another program reads the new archive from the middle of the recomputation on, so the
    // opening cannot be committed.
    std::optional<sqlite::Database> reader;
    std::optional<sqlite::Statement> reading;
    ui.onYield = [&] {
        if (reader || ui.progressTexts.empty() || !ui.progressTexts.back().starts_with("Ripristino in corso")) return;
        reader.emplace(openingArchive(), sqlite::Database::Mode::ReadOnly);
        reading.emplace(*reader, "select CodArt from ANAG_ART");
        ASSERT_TRUE(reading->step());  // a statement in progress holds the reader's lock
    };

    EXPECT_NE(createOpeningMovements(ctx, Company), std::nullopt);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "Error 3218 (Could not update; currently locked.) in procedure "
              "CREAZIONE_MOVIMENTI_MAGAZZINO of Form frmRiapri");
    EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::OpeningMovementsWritten));

    // Once the reader is gone the archive is found as the purge left it: no movement, no
    // recomputed stock, no mark.
    reading.reset();
    reader.reset();
    EXPECT_EQ(test::dumpDatabase(openingArchive()), openingBefore);
}

TEST_F(OpeningMovements, AMissingOpeningYearArchiveIsReportedWithNothingWritten) {
    const std::string closingBefore = test::dumpDatabase(closingArchive());

    EXPECT_NE(createOpeningMovements(ctx, Company), std::nullopt);

    expectReported();
    EXPECT_FALSE(std::filesystem::exists(openingArchive()));
    EXPECT_EQ(test::dumpDatabase(closingArchive()), closingBefore);
    // Nothing had started: the pointer was never touched.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"progress: " + Started, "event: " + lowered(Started),
                                                  "message: " + ui.messages[0].text}));
}

}  // namespace
}  // namespace riapri
