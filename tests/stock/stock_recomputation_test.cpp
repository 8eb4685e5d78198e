#include "stock/stock_recomputation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/text/vb_text.h"
#include "stock_fixture.h"

namespace riapri {
namespace {

class StockRecomputation : public test::StockTest {
protected:
    // The progress text of each article the pass finds, in the order of a plain sorted select.
    std::vector<std::string> expectedProgress(const std::string& where = "") const {
        std::vector<std::string> texts;
        for (const auto& row : test::queryRows(closingArchive(), "select CodArt, ifnull(DescrArt, '') from ANAG_ART " +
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
    db::Connection archive = openArchive(ClosingYear);

    EXPECT_EQ(RIPRISTINA_MAGAZZINO(ctx, archive, Company), Recomputation::Done);
    // Writes outside a transaction reach the file for other readers once the connection closes.
    archive.Close();

    const auto after = storedStock(closingArchive());
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [code, stock] : after) EXPECT_EQ(stock, sumsOr0(sums, code)) << code;
    EXPECT_TRUE(ui.isTicked(Control::chkRipristinoMagazzino));
    EXPECT_TRUE(ui.enabled[Control::cmd]);
    EXPECT_EQ(ui.pointer, Pointer::Busy);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(StockRecomputation, ArticlesAreWrittenInCodeOrderWithTheirDescriptions) {
    db::Connection archive = openArchive(ClosingYear);

    RIPRISTINA_MAGAZZINO(ctx, archive, Company);

    const auto expected = expectedProgress();
    EXPECT_EQ(ui.progressTexts, expected);
    // Per article: the window's turn, the five depots' turns, then the article's text; the mark
    // and the run button come after the last article.
    std::vector<std::string> calls = {"pointer: 11"};
    for (const std::string& text : expected) {
        calls.insert(calls.end(), 6, "yield");
        calls.push_back("progress: " + text);
        calls.push_back("event: " + text::LCase(text));
    }
    calls.insert(calls.end(), {"tick: chkRipristinoMagazzino 1", "enable: cmd 1"});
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

TEST_F(StockRecomputation, ArticlesTheSearchCannotFindKeepTheirStock) {
    // Codes with a blank at one end: the search looks for the trimmed code, which no row holds.
    test::execute(closingArchive(),
                  "insert into ANAG_ART (CodArt, DescrArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5) "
                  "values ('ART00098 ', 'Spazio dopo', 1, 2, 3, 4, 5), (' ART00099', 'Spazio prima', 6, 7, 8, 9, 10);"
                  "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00098', '01', 50), ('ART00098 ', '01', 60),"
                  "(' ART00099', '02', 70), ('ART00099', '02', 80);");
    const auto sums = movementSums(closingArchive());
    db::Connection archive = openArchive(ClosingYear);

    RIPRISTINA_MAGAZZINO(ctx, archive, Company);
    archive.Close();

    const auto after = storedStock(closingArchive());
    EXPECT_EQ(after.at("ART00098 "), (test::DepotSums{1, 2, 3, 4, 5}));
    EXPECT_EQ(after.at(" ART00099"), (test::DepotSums{6, 7, 8, 9, 10}));
    const auto shown = expectedProgress("where CodArt not in ('ART00098 ', ' ART00099')");
    EXPECT_EQ(ui.progressTexts, shown);
    // The last article of the list was passed over: the label still shows the one before it.
    EXPECT_EQ(ui.text(Control::lblArt), shown.back());
    for (const auto& [code, stock] : after) {
        if (code != "ART00098 " && code != " ART00099") {
            EXPECT_EQ(stock, sumsOr0(sums, code)) << code;
        }
    }
}

TEST_F(StockRecomputation, AnEmptyArticleTableWarnsAndAsksTheWindowToClose) {
    test::execute(closingArchive(), "delete from ANAG_ART");
    const std::string before = test::dumpDatabase(closingArchive());
    db::Connection archive = openArchive(ClosingYear);

    EXPECT_EQ(RIPRISTINA_MAGAZZINO(ctx, archive, Company), Recomputation::NoArticles);

    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Nessun Movimento trovato!");
    EXPECT_EQ(ui.messages[0].style, MsgStyle::OkExclamation);
    EXPECT_EQ(ui.messages[0].title, "");
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"pointer: 11", "message: Nessun Movimento trovato!", "close",
                                                  "pointer: 0"}));
    EXPECT_FALSE(ui.isTicked(Control::chkRipristinoMagazzino));
    EXPECT_FALSE(ui.enabled.contains(Control::cmd));
    archive.Close();
    EXPECT_EQ(test::dumpDatabase(closingArchive()), before);
}

TEST_F(StockRecomputation, AFailureStopsThePassAndReachesTheCaller) {
    test::execute(closingArchive(),
                  "create trigger bloccato before update on ANAG_ART when old.CodArt = 'ART00006' "
                  "begin select raise(abort, 'riga bloccata'); end;");
    const auto sums = movementSums(closingArchive());
    const auto before = storedStock(closingArchive());
    db::Connection archive = openArchive(ClosingYear);

    EXPECT_THROW(RIPRISTINA_MAGAZZINO(ctx, archive, Company), Error);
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
    EXPECT_FALSE(ui.isTicked(Control::chkRipristinoMagazzino));
    EXPECT_FALSE(ui.enabled.contains(Control::cmd));
}

TEST_F(StockRecomputation, ASecondPassOnAnotherArchiveReopensTheListsThere) {
    prepareOpeningArchive();
    test::execute(openingArchive(), "insert into MOV_MAG (CodArt, Dep, Qta) values ('ART00002', '03', 9.75)");
    {
        db::Connection closing = openArchive(ClosingYear);
        RIPRISTINA_MAGAZZINO(ctx, closing, Company);
    }
    db::Connection opening = openArchive(OpeningYear);

    EXPECT_EQ(RIPRISTINA_MAGAZZINO(ctx, opening, Company), Recomputation::Done);
    opening.Close();

    const auto after = storedStock(openingArchive());
    for (const auto& [code, stock] : after) {
        const test::DepotSums expected = code == "ART00002" ? test::DepotSums{0, 0, 9.75, 0, 0} : test::DepotSums{};
        EXPECT_EQ(stock, expected) << code;
    }
}

}  // namespace
}  // namespace riapri
