#include "stock/stock_recomputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "stock/stock_correction.h"
#include "stock_fixture.h"

namespace riapri {
namespace {

class StockRecomputation : public test::StockTest {
protected:
    // The progress text of each article the pass finds, in the order of a plain sorted select.
    std::vector<std::string> expectedProgress(const std::string& where = "") const {
        std::vector<std::string> texts;
        for (const auto& row :
             test::queryRows(closingArchive(), "select ifnull(CodArt, ''), ifnull(DescrArt, '') from ANAG_ART " +
                                                   where + " order by CodArt")) {
            texts.push_back("Ripristino in corso articolo: " + row[0] + " - " + row[1]);
        }
        return texts;
    }

    static test::DepotSums sumsOr0(const std::map<std::string, test::DepotSums>& sums, const std::string& code) {
        const auto found = sums.find(code);
        return found == sums.end() ? test::DepotSums{} : found->second;
    }
};

TEST_F(StockRecomputation, EveryArticlesStoredStockBecomesTheSumsOfItsMovements) {
    const auto sums = movementSums(closingArchive());
    const auto before = storedStock(closingArchive());
    // The generated stock is wrong in every depot of every article, so each write shows.
    for (const auto& [code, stock] : before) {
        for (std::size_t d = 0; d < 5; ++d) ASSERT_NE(stock[d], sumsOr0(sums, code)[d]) << code << " depot " << d + 1;
    }
    db::Connection archive = openArchive(test::TestYears.closing);

    EXPECT_EQ(recomputeStock(ctx, archive), Recomputation::Done);

    const auto after = storedStock(closingArchive());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [code, stock] : after) EXPECT_EQ(stock, sumsOr0(sums, code)) << code;
    EXPECT_TRUE(ui.notifiedOf(RunEvent::Kind::StockRecomputed));
    EXPECT_EQ(ui.pointer, Pointer::Busy);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StockRecomputation, ArticlesAreWrittenInCodeOrderWithTheirDescriptions) {
    db::Connection archive = openArchive(test::TestYears.closing);

    recomputeStock(ctx, archive);

    const auto expected = expectedProgress();
    EXPECT_EQ(ui.progressTexts, expected);
    // Per article: the window's turn, then the article's text; the mark and the run button come
    // after the last article.
    std::vector<std::string> calls = {"pointer: 11"};
    for (const std::string& text : expected) {
        calls.push_back("yield");
        calls.push_back("progress: " + text);
        calls.push_back("event: " + text::LCase(text));
    }
    calls.insert(calls.end(), {"notify: stock-recomputed"});
    EXPECT_EQ(ui.calls, calls);
    // A code with an apostrophe is shown as read, and a null description adds nothing.
    const auto shows = [&](const std::string& prefix, bool alone) {
        return std::any_of(expected.begin(), expected.end(), [&](const std::string& text) {
            return alone ? text == prefix : text.starts_with(prefix) && text.size() > prefix.size();
        });
    };
    EXPECT_TRUE(shows("Ripristino in corso articolo: ART'0003 - ", false));
    EXPECT_TRUE(shows("Ripristino in corso articolo: ART00008 - ", true));
}

// Articles whose codes differ from another article's only in the letter case of letters the
// archive's own comparison does not fold: each gets the movements its code matches for every letter.
TEST_F(StockRecomputation, CodesOutsideAsciiGetTheirMovementsWhateverTheLetterCase) {
    test::execute(closingArchive(),
                  "insert into ANAG_ART (CodArt, DescrArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5) "
                  "values ('caffè01', 'Caffè in grani', 1, 2, 3, 4, 5), ('STRAßE', null, 6, 7, 8, 9, 10),"
                  "('ΣΟΦΊΑ', 'Greco', 11, 12, 13, 14, 15);"
                  "insert into MOV_MAG (CodArt, Dep, Qta) values ('CAFFÈ01', '01', 2), ('Caffè01', '01', 3),"
                  "('caffè01', '03', -1.5), ('straẞe', '02', 4), ('STRASSE', '02', 1000), ('σοφία', '05', 0.75);");
    const auto sums = movementSums(closingArchive());
    db::Connection archive = openArchive(test::TestYears.closing);

    EXPECT_EQ(recomputeStock(ctx, archive), Recomputation::Done);
    archive.Close();

    const auto after = storedStock(closingArchive());
    EXPECT_EQ(after.at("caffè01"), (test::DepotSums{5, 0, -1.5, 0, 0}));
    EXPECT_EQ(after.at("STRAßE"), (test::DepotSums{0, 4, 0, 0, 0}));
    EXPECT_EQ(after.at("ΣΟΦΊΑ"), (test::DepotSums{0, 0, 0, 0, 0.75}));
    for (const auto& [code, stock] : after) {
        if (code != "caffè01" && code != "STRAßE" && code != "ΣΟΦΊΑ") {
            EXPECT_EQ(stock, sumsOr0(sums, code)) << code;
        }
    }
    // The codes are shown as they are stored.
    EXPECT_EQ(ui.progressTexts, expectedProgress());
    EXPECT_NE(std::find(ui.progressTexts.begin(), ui.progressTexts.end(), "Ripristino in corso articolo: STRAßE - "),
              ui.progressTexts.end());
}

// An article whose stock the pass could not write soundly stops the pass before anything is
// written, naming the article: its stale stock would otherwise be carried into the new year.
TEST_F(StockRecomputation, AnArticleThatCannotBeWrittenSoundlyStopsThePassBeforeAnyWrite) {
    const struct {
        std::string name;
        std::string setUp;
        long number;
        std::string description;
    } cases[] = {
        {"a blank before the code, the trimmed code an article's with movements",
         "insert into ANAG_ART (CodArt, Giacenza1) values (' ART00001', 1);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00001', '01', 1);",
         errc::NoCurrentRecord,
         "the articles \" ART00001\" and \"ART00001\" have the same code twice, and movements under it: their "
         "stock cannot be recomputed"},
        {"the same code twice, with movements",
         "drop index ANAG_ART_CodArt; insert into ANAG_ART (CodArt, Giacenza1) values ('ART00002', 1);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00002 ', '05', 1);",
         errc::NoCurrentRecord,
         "the articles \"ART00002\" and \"ART00002\" have the same code twice, and movements under it: their "
         "stock cannot be recomputed"},
        {"two codes the same but for the case of a letter beyond ASCII, with movements",
         "insert into ANAG_ART (CodArt, Giacenza1) values ('CAFFÈ', 1), ('caffè', 2);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('Caffè', '03', 1);",
         errc::NoCurrentRecord,
         "the articles \"CAFFÈ\" and \"caffè\" have the same code but for letter case, and movements under it: "
         "their stock cannot be recomputed"},
        {"two codes the same but for letter case and a blank, with movements",
         "insert into ANAG_ART (CodArt, Giacenza1) values ('dup05 ', 1), ('DUP05', 2);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('Dup05', '01', 1);",
         errc::NoCurrentRecord,
         "the articles \"DUP05\" and \"dup05 \" have the same code but for letter case and blanks at either end, "
         "and movements under it: their stock cannot be recomputed"},
        {"a total that overflows",
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00002', '04', 1.5e308), ('art00002', '04', 1.5e308);",
         errc::Overflow, "the movements of article ART00002 in depot 04 do not add up to a finite quantity"},
        {"infinity minus infinity",
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00008', '02', 9e999), ('ART00008', '02', -9e999);",
         errc::Overflow, "the movements of article ART00008 in depot 02 do not add up to a finite quantity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copyGeneratedDrive();
        test::execute(closingArchive(), c.setUp);
        const std::string before = test::dumpDatabase(closingArchive());
        const std::size_t shown = ui.progressTexts.size();
        db::Connection archive = openArchive(test::TestYears.closing);

        try {
            recomputeStock(ctx, archive);
            ADD_FAILURE() << "the pass went through";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.number(), c.number);
            EXPECT_EQ(failure.description(), c.description);
        }
        archive.Close();

        EXPECT_EQ(test::dumpDatabase(closingArchive()), before);
        EXPECT_EQ(ui.progressTexts.size(), shown);
        EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::StockRecomputed));
    }
}

// Codes as imports leave them: blanks at either end, two articles with one key but no movement
// under it, an article without a code. Each article gets the sums of the movements whose code,
// without blanks at either end, is its own whatever the letter case; none of them stops the pass.
TEST_F(StockRecomputation, ImportedCodesAreRecomputedByTheirKey) {
    // The generated table refuses a null code; imports make tables without that rule.
    const std::string nullableCodes =
        "pragma writable_schema = on; update sqlite_master set sql = replace(sql, 'CodArt TEXT COLLATE NOCASE NOT "
        "NULL', 'CodArt TEXT COLLATE NOCASE') where name = 'ANAG_ART'; pragma writable_schema = off;";
    const struct {
        std::string name;
        std::string setUp;
        std::string check;  // true of the stock written
        int blankEdged;
        bool nullableCodes = false;
    } cases[] = {
        {"a blank after the code",
         "insert into ANAG_ART (CodArt, Giacenza1) values ('ART00098 ', 1);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00098', '01', 50), ('ART00098 ', '01', 60),"
         "(' art00098', '02', 7);",
         "select Giacenza1 = 110 and giacenza2 = 7 from ANAG_ART where CodArt = 'ART00098 '", 1},
        {"blanks at both ends",
         "insert into ANAG_ART (CodArt, Giacenza1) values (' K011 ', 1), ('K012  ', 1);"
         "insert into MOV_MAG (CodArt, Dep, Qta) values ('k011', '04', 3), ('  K011', '04', 4);",
         "select Giacenza4 = 7 and Giacenza1 = 0 from ANAG_ART where CodArt = ' K011 '", 2},
        {"two codes the same but for letter case, no movement under them",
         "drop index ANAG_ART_CodArt; insert into ANAG_ART (CodArt, Giacenza1) values ('NUOVO1', 3), ('nuovo1', 4);",
         "select count(*) = 2 and total(Giacenza1) = 0 from ANAG_ART where upper(CodArt) = 'NUOVO1'", 0},
        {"the same code twice, no movement under it",
         "drop index ANAG_ART_CodArt; insert into ANAG_ART (CodArt, Giacenza1) values ('NUOVO2', 3), ('NUOVO2 ', 4);",
         "select count(*) = 2 and total(Giacenza1) = 0 from ANAG_ART where trim(CodArt) = 'NUOVO2'", 1},
        {"no code", "insert into ANAG_ART (CodArt, DescrArt, Giacenza1, Giacenza2) values (null, 'senza', 5, 6);",
         "select Giacenza1 = 0 and giacenza2 = 0 from ANAG_ART where CodArt is null", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copyGeneratedDrive();
        if (c.nullableCodes) test::execute(closingArchive(), nullableCodes);
        test::execute(closingArchive(), c.setUp);
        db::Connection archive = openArchive(test::TestYears.closing);

        int blankEdged = -1;
        EXPECT_EQ(recomputeStock(ctx, archive, &blankEdged), Recomputation::Done);
        archive.Close();

        EXPECT_EQ(blankEdged, c.blankEdged);
        EXPECT_EQ(test::queryNumber(closingArchive(), c.check), 1);
        // Every article: its stock is what its key's movements add up to (none for no code).
        std::string depots;
        for (int d = 1; d <= 5; ++d) {
            depots += ", ifnull(Giacenza" + std::to_string(d) +
                      ", 0) = (select total(Qta) from MOV_MAG m where upper(trim(m.CodArt)) = upper(trim(a.CodArt)) "
                      "and m.Dep = '0" +
                      std::to_string(d) + "')";
        }
        for (const auto& row :
             test::queryRows(closingArchive(), "select ifnull(CodArt, 'NULL')" + depots + " from ANAG_ART a")) {
            EXPECT_EQ(row, (std::vector<std::string>{row[0], "1", "1", "1", "1", "1"}));
        }
        // The codes are shown as stored.
        EXPECT_EQ(ui.progressTexts, expectedProgress());
        ui.progressTexts.clear();
    }
}

TEST_F(StockRecomputation, AnEmptyArticleTableWarnsAndAsksTheWindowToClose) {
    test::execute(closingArchive(), "delete from ANAG_ART");
    const std::string before = test::dumpDatabase(closingArchive());
    db::Connection archive = openArchive(test::TestYears.closing);

    EXPECT_EQ(recomputeStock(ctx, archive), Recomputation::NoArticles);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Nessun Movimento trovato!");
    EXPECT_EQ(ui.messages[0].style, MessageStyle::OkExclamation);
    EXPECT_EQ(ui.messages[0].title, "");
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"pointer: 11", "message: Nessun Movimento trovato!", "close", "pointer: 0"}));
    EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::StockRecomputed));
    archive.Close();
    EXPECT_EQ(test::dumpDatabase(closingArchive()), before);
}

TEST_F(StockRecomputation, AFailureStopsThePassAndReachesTheCaller) {
    test::execute(closingArchive(),
                  "create trigger bloccato before update on ANAG_ART when old.CodArt = 'ART00006' "
                  "begin select raise(abort, 'riga bloccata'); end;");
    const auto sums = movementSums(closingArchive());
    const auto before = storedStock(closingArchive());
    db::Connection archive = openArchive(test::TestYears.closing);

    EXPECT_THROW(recomputeStock(ctx, archive), Error);
    archive.Close();

    // Articles before ART00006 in code order were written, it and the ones after it were not.
    const auto after = storedStock(closingArchive());
    bool reached = false;
    for (const auto& row : test::queryRows(closingArchive(), "select CodArt from ANAG_ART order by CodArt")) {
        const std::string& code = row[0];
        reached = reached || code == "ART00006";
        EXPECT_EQ(after.at(code), reached ? before.at(code) : sumsOr0(sums, code)) << code;
    }
    ASSERT_TRUE(reached);
    EXPECT_FALSE(ui.notifiedOf(RunEvent::Kind::StockRecomputed));
}

TEST_F(StockRecomputation, ASecondPassOnAnotherArchiveReopensTheListsThere) {
    prepareOpeningArchive();
    test::execute(openingArchive(), "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00002', '03', 9.75)");
    {
        db::Connection closing = openArchive(test::TestYears.closing);
        recomputeStock(ctx, closing);
    }
    db::Connection opening = openArchive(test::TestYears.opening());

    EXPECT_EQ(recomputeStock(ctx, opening), Recomputation::Done);
    opening.Close();

    const auto after = storedStock(openingArchive());
    for (const auto& [code, stock] : after) {
        const test::DepotSums expected = code == "ART00002" ? test::DepotSums{0, 0, 9.75, 0, 0} : test::DepotSums{};
        EXPECT_EQ(stock, expected) << code;
    }
}

}  // namespace
}  // namespace riapri

namespace riapri {
namespace {

// What the pass replaced, read inside its transaction right before each rewrite, is the stock as
// stored before it: an empty column as 0, a text holding a number as that number, a text holding
// none left out of the totals and counted; and the preview's reading of the same archive, made
// before the pass from the same plan of totals, foresees exactly that.
TEST_F(StockRecomputation, TheCorrectionIsWhatThePassReplacedAndWhatThePreviewForesees) {
    const std::string first = test::queryText(closingArchive(), "select min(CodArt) from ANAG_ART");
    const std::string last = test::queryText(closingArchive(), "select max(CodArt) from ANAG_ART");
    const auto sums = movementSums(closingArchive());
    // A code as an SQL literal: the generated codes hold an apostrophe.
    const auto literal = [](const std::string& code) {
        std::string quoted = "'";
        for (const char c : code) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    };
    test::execute(closingArchive(),
                  "update ANAG_ART set Giacenza1 = 'dodici', giacenza2 = NULL, giacenza3 = '7.5' where CodArt = " +
                      literal(first));
    // One article already right: the pass leaves its stock as it was, and it is not listed.
    const test::DepotSums right = sumsOr0(sums, last);
    std::ostringstream exact;
    exact.precision(17);
    exact << "update ANAG_ART set Giacenza1 = " << right[0] << ", giacenza2 = " << right[1]
          << ", giacenza3 = " << right[2] << ", giacenza4 = " << right[3] << ", giacenza5 = " << right[4]
          << " where CodArt = " << literal(last);
    test::execute(closingArchive(), exact.str());
    ASSERT_EQ(
        test::queryText(closingArchive(), "select typeof(Giacenza1) from ANAG_ART where CodArt = " + literal(first)),
        "text");
    // As stored, by plain SQL: the numbers, and the one text that holds none.
    std::array<double, 5> storedBefore{};
    for (const auto& row : test::queryRows(
             closingArchive(), "select Giacenza1, giacenza2, giacenza3, giacenza4, giacenza5 from ANAG_ART")) {
        for (std::size_t d = 0; d < 5; ++d) {
            if (row[d] != "NULL" && row[d] != "dodici") storedBefore[d] += std::stod(row[d]);
        }
    }
    const long long articles =
        static_cast<long long>(test::queryNumber(closingArchive(), "select count(*) from ANAG_ART"));

    stock::StockCorrection foreseen;
    {
        db::Connection reading = openArchive(test::TestYears.closing);
        foreseen = stock::foreseenCorrection(reading);
    }
    db::Connection archive = openArchive(test::TestYears.closing);
    stock::StockCorrection captured;
    archive.BeginTrans();
    ASSERT_EQ(recomputeStock(ctx, archive, nullptr, &stock::MovementTotals::sum, &captured), Recomputation::Done);
    archive.CommitTrans();
    const auto after = storedStock(closingArchive());

    EXPECT_EQ(captured.articles, articles);
    EXPECT_EQ(captured.articlesChanged, articles - 1);
    EXPECT_EQ(captured.notNumbers, 1);
    for (std::size_t d = 0; d < 5; ++d) {
        double recomputed = 0;
        for (const auto& [code, stock] : after) recomputed += stock[d];
        EXPECT_NEAR(captured.storedBefore[d], storedBefore[d], 1e-9) << "depot " << d + 1;
        EXPECT_NEAR(captured.recomputed[d], recomputed, 1e-9) << "depot " << d + 1;
    }
    ASSERT_EQ(captured.first.size(), std::min<std::size_t>(stock::StockCorrection::ListedArticles, articles - 1));
    for (const stock::CorrectedArticle& article : captured.first) {
        EXPECT_NE(article.code, last) << "an article the pass did not change is listed";
        for (std::size_t d = 0; d < 5; ++d) EXPECT_EQ(article.after[d], after.at(article.code)[d]) << article.code;
    }
    const stock::CorrectedArticle& odd = captured.first.front();
    ASSERT_EQ(odd.code, first);
    EXPECT_TRUE(std::isnan(odd.before[0]));
    EXPECT_EQ(odd.before[1], 0);
    EXPECT_EQ(odd.before[2], 7.5);

    // The preview foresaw the same.
    EXPECT_EQ(foreseen.articles, captured.articles);
    EXPECT_EQ(foreseen.articlesChanged, captured.articlesChanged);
    EXPECT_EQ(foreseen.notNumbers, captured.notNumbers);
    EXPECT_EQ(foreseen.storedBefore, captured.storedBefore);
    EXPECT_EQ(foreseen.recomputed, captured.recomputed);
    ASSERT_EQ(foreseen.first.size(), captured.first.size());
    for (std::size_t i = 0; i < captured.first.size(); ++i) EXPECT_EQ(foreseen.first[i].code, captured.first[i].code);
}

}  // namespace
}  // namespace riapri
