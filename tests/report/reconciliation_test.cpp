// What a run corrected in the closing year's stored stock, told apart from what the run proves,
// in the reconciliation report and, before the run, in the preview: checked against the archive
// read by plain SQL before and after the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/console/unattended.h"
#include "support/file_bytes.h"
#include "support/italian_figures.h"
#include "support/program_run.h"
#include "support/run_fixture.h"
#include "support/sqlite_inspect.h"

#ifdef RIAPRI_PROGRAM

namespace riapri::test {
namespace {

using Depots = std::array<double, 5>;

// An article's stored stock columns, an empty one as 0, by the article's row.
struct StoredArticle {
    std::string code;
    Depots stock{};
};

std::map<std::string, StoredArticle> storedStock(const std::filesystem::path& archive) {
    std::map<std::string, StoredArticle> articles;
    for (const auto& row : queryRows(archive,
                                     "SELECT rowid, CodArt, Giacenza1, giacenza2, giacenza3, giacenza4, giacenza5 "
                                     "FROM ANAG_ART")) {
        StoredArticle& article = articles[row[0]];
        article.code = row[1];
        for (std::size_t d = 0; d < 5; ++d) article.stock[d] = row[d + 2] == "NULL" ? 0.0 : std::stod(row[d + 2]);
    }
    return articles;
}

// A number as JSON holds it for programs: a point before at most six decimals, no separator.
std::string plainNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string plain = text;
    plain.erase(plain.find_last_not_of('0') + 1);
    if (plain.back() == '.') plain.pop_back();
    return plain == "-0" ? "0" : plain;
}

bool differs(double a, double b) { return std::fabs(a - b) > 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// What the recomputation changed, from the stored stock before and after the run.
struct Changed {
    Depots before{};
    Depots after{};
    std::map<std::string, std::pair<Depots, Depots>> articles;  // by code: before, after
    long long count = 0;
};

Changed changed(const std::map<std::string, StoredArticle>& before, const std::map<std::string, StoredArticle>& after) {
    Changed result;
    for (const auto& [row, was] : before) {
        const StoredArticle& now = after.at(row);
        bool any = false;
        for (std::size_t d = 0; d < 5; ++d) {
            result.before[d] += was.stock[d];
            result.after[d] += now.stock[d];
            any = any || differs(was.stock[d], now.stock[d]);
        }
        if (!any) continue;
        ++result.count;
        result.articles[was.code] = {was.stock, now.stock};
    }
    return result;
}

// The rows of the table of class `kind` in `html`, each as its cells' texts.
std::vector<std::vector<std::string>> tableRows(const std::string& html, const std::string& kind) {
    std::vector<std::vector<std::string>> rows;
    const auto start = html.find("<table class=\"" + kind + "\">");
    if (start == std::string::npos) return rows;
    const std::string table = html.substr(start, html.find("</table>", start) - start);
    for (auto row = table.find("<tr><td"); row != std::string::npos; row = table.find("<tr><td", row + 1)) {
        std::vector<std::string> cells;
        const std::string line = table.substr(row, table.find("</tr>", row) - row);
        for (auto cell = line.find("<td"); cell != std::string::npos; cell = line.find("<td", cell + 1)) {
            const auto open = line.find('>', cell) + 1;
            cells.push_back(line.substr(open, line.find("</td>", open) - open));
        }
        rows.push_back(cells);
    }
    return rows;
}

std::string companySection(const std::string& page, int n) {
    const auto start = page.find("<h2>Azienda " + std::to_string(n) + " ");
    if (start == std::string::npos) return {};
    return page.substr(start, page.find("</section>", start) - start);
}

// The preview runs as a process of its own, as an operator starts it: a process that previews
// opens every database read-only from then on, so it could not run the opening after.
class Reconciliation : public ProgramRun {
protected:
    std::filesystem::path reportFile() const {
        const std::string opening = std::to_string(test::TestYears.opening());
        return made.dataFolder / "Tmp" / ("riepilogo_Riapertura_" + opening + "_0503" + opening + "_103015.html");
    }
    int run() { return runUnattended(std::vector<std::string>{"--unattended"}, clock, out, err); }
    std::string preview(bool json) const {
        const Finished previewed = command(json ? "--preview --format json" : "--preview");
        EXPECT_TRUE(previewed.status == 0 || previewed.status == 3) << previewed.out;
        return previewed.out;
    }
    std::vector<std::string> years() const {
        return {std::to_string(test::TestYears.closing), std::to_string(test::TestYears.opening())};
    }
    std::ostringstream out;
    std::ostringstream err;
};

// The case: a closing archive whose stored stock drifted from its movements. The report
// shows the stock as stored before the run, as recomputed and the difference, and the articles
// changed; the preview showed the same before the run; and the carried stock proves the opening.
TEST_F(Reconciliation, TheCorrectionAsStoredBeforeAndRecomputedIsInTheReportAndThePreview) {
    install({1}, 60, 4000);
    // Two articles whose stored stock is far from their movements, and an empty stock column.
    execute(closingArchive(1),
            "UPDATE ANAG_ART SET Giacenza1 = coalesce(Giacenza1, 0) + 1500.25 WHERE rowid IN (1, 5);"
            "UPDATE ANAG_ART SET giacenza2 = NULL WHERE rowid = 7");
    const auto before = storedStock(closingArchive(1));
    const std::string previewText = preview(false);
    const std::string previewJson = preview(true);
    ASSERT_EQ(run(), 0) << out.str() << err.str();
    const Changed expected = changed(before, storedStock(closingArchive(1)));
    ASSERT_GE(expected.count, 2) << "the stock made to drift was not corrected";

    const std::string one = companySection(fileBytes(reportFile()), 1);
    ASSERT_FALSE(one.empty());
    // What the run corrected, per depot: as stored before, as recomputed, the difference.
    const auto depots = tableRows(one, "correzioni");
    ASSERT_GE(depots.size(), 2U) << one;
    for (std::size_t d = 0; d < 2; ++d) {
        EXPECT_EQ(depots[d], (std::vector<std::string>{std::to_string(d + 1), italian(expected.before[d]),
                                                       italian(expected.after[d]),
                                                       signedItalian(expected.after[d] - expected.before[d])}))
            << one;
    }
    EXPECT_NE(one.find("Articoli con la giacenza cambiata: " + italian(static_cast<double>(expected.count)) + " su " +
                       italian(static_cast<double>(before.size()))),
              std::string::npos)
        << one;
    // The first twenty articles changed, each depot that changed with its figures.
    std::set<std::string> listed;
    for (const auto& cells : tableRows(one, "articoli-corretti")) {
        ASSERT_EQ(cells.size(), 5U);
        const auto article = expected.articles.find(cells[0]);
        ASSERT_NE(article, expected.articles.end()) << cells[0] << " is listed but did not change";
        const std::size_t d = std::stoul(cells[1]) - 1;
        const auto& [was, now] = article->second;
        EXPECT_EQ(cells[2], italian(was[d])) << cells[0];
        EXPECT_EQ(cells[3], italian(now[d])) << cells[0];
        EXPECT_EQ(cells[4], signedItalian(now[d] - was[d])) << cells[0];
        listed.insert(cells[0]);
    }
    EXPECT_EQ(listed.size(), std::min<std::size_t>(20, expected.articles.size()));
    if (expected.count > 20) {
        EXPECT_NE(one.find("gli altri " + italian(static_cast<double>(expected.count - 20)) + " non sono elencati"),
                  std::string::npos);
    }

    // What the run proves: the recomputed stock against the carried and the opening year's stock.
    const auto proof = tableRows(one, "verifica");
    ASSERT_EQ(proof.size(), 2U) << one;
    for (std::size_t d = 0; d < 2; ++d) {
        const std::string depot = "0" + std::to_string(d + 1);
        const double carried = queryNumber(
            openingArchive(1), "SELECT total(Qta) FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA' AND Dep = '" + depot + "'");
        const double opened =
            queryNumber(openingArchive(1), "SELECT total(Giacenza" + std::to_string(d + 1) + ") FROM ANAG_ART");
        EXPECT_EQ(proof[d], (std::vector<std::string>{std::to_string(d + 1), italian(expected.after[d]),
                                                      italian(carried), italian(opened), "riportato = chiuso"}));
    }

    // The preview said the same before the run.
    for (std::size_t d = 0; d < 2; ++d) {
        const std::string line = "    deposito " + std::to_string(d + 1) + ": in archivio " +
                                 italian(expected.before[d], 6) + ", dai movimenti " + italian(expected.after[d], 6) +
                                 ", differenza ";
        EXPECT_NE(previewText.find(line), std::string::npos) << line << "\n" << previewText;
    }
    EXPECT_NE(
        previewText.find("  articoli con la giacenza da correggere: " + italian(static_cast<double>(expected.count)) +
                         " su " + italian(static_cast<double>(before.size())) + "\n"),
        std::string::npos)
        << previewText;
    for (const auto& [code, figures] : expected.articles) {
        if (previewText.find("    " + code + " deposito ") == std::string::npos) continue;
        listed.erase(code);
    }
    EXPECT_TRUE(listed.empty()) << "listed in the report, not in the preview: " << *listed.begin();
    // JSON keeps plain numbers for programs.
    EXPECT_NE(previewJson.find("\"articles_changed\": " + std::to_string(expected.count)), std::string::npos)
        << previewJson;
    for (std::size_t d = 0; d < 2; ++d) {
        const std::string entry = "{\"depot\": " + std::to_string(d + 1) +
                                  ", \"stored\": " + plainNumber(expected.before[d]) +
                                  ", \"recomputed\": " + plainNumber(expected.after[d]) + "}";
        EXPECT_NE(previewJson.find(entry), std::string::npos) << entry << "\n" << previewJson;
    }
}

// Every figure of the report and of the preview's text is written the Italian way: checked over
// the whole page and the whole text, not cell by cell.
TEST_F(Reconciliation, EveryFigureOfTheReportAndThePreviewIsWrittenTheItalianWay) {
    install({1, 3}, 60, 4000);
    const std::string previewText = preview(false);
    ASSERT_EQ(run(), 0) << out.str() << err.str();
    const std::string page = fileBytes(reportFile());
    // Figures of thousands are there to be written.
    ASSERT_GE(queryNumber(closingArchive(1), "SELECT count(*) FROM MOV_MAG"), 1000);
    EXPECT_NE(pageText(page).find(italian(queryNumber(closingArchive(1), "SELECT count(*) FROM MOV_MAG"))),
              std::string::npos);

    const std::vector<std::string> inPage = notItalianFigures(pageText(page), years());
    EXPECT_TRUE(inPage.empty()) << "first: " << inPage.front();
    const std::vector<std::string> inPreview = notItalianFigures(previewText, years());
    EXPECT_TRUE(inPreview.empty()) << "first: " << inPreview.front() << "\n" << previewText;
}

// A company whose closing year lacks what the stock recomputation reads fails there; its
// section still names it, says the outcome and the step, and the cause in Italian, beside the
// message the operator was shown, which names what is missing.
struct Breakage {
    const char* name;
    const char* sql;
    const char* cause;    // in the section, in Italian
    const char* message;  // in the message shown, in the suite's words
};

class FailedRecomputation : public Reconciliation, public testing::WithParamInterface<Breakage> {};

TEST_P(FailedRecomputation, TheSectionNamesTheCompanyTheStepAndTheCauseInItalian) {
    const Breakage& broken = GetParam();
    install({1, 3});
    execute(closingArchive(3), broken.sql);
    EXPECT_EQ(run(), 1) << out.str();
    EXPECT_NE(out.str().find(broken.message), std::string::npos) << out.str();

    const std::string page = fileBytes(reportFile());
    std::string name = queryText(closingArchive(3),
                                 "SELECT Ragione_Sociale1 FROM AZIENDE WHERE ID_Azienda = "
                                 "'Azienda_3'");
    for (auto at = name.find('&'); at != std::string::npos; at = name.find('&', at + 1)) name.insert(at + 1, "amp;");
    const std::string three = companySection(page, 3);
    ASSERT_FALSE(three.empty()) << page;
    EXPECT_EQ(three.rfind("<h2>Azienda 3 &ndash; " + name + "</h2>", 0), 0U) << three;
    const std::string closing = std::to_string(test::TestYears.closing);
    for (const std::string& told :
         {std::string("Esito: <span class=\"fail\">NON riuscita</span>"),
          "Passo non riuscito: il ricalcolo delle giacenze " + closing + " (RIPRISTINA_MAGAZZINO (" + closing + "))",
          "Causa: " + std::string(broken.cause), std::string("Messaggio mostrato: Error ")}) {
        EXPECT_NE(three.find(told), std::string::npos) << told << "\n" << three;
    }
    // Nothing in the engine's English, and no figures of a year the run did not open.
    EXPECT_EQ(three.find("no such"), std::string::npos) << three;
    EXPECT_EQ(three.find("Cifre non leggibili"), std::string::npos) << three;
    EXPECT_EQ(three.find("class=\"verifica\""), std::string::npos) << three;
    // The other company is opened as ever.
    EXPECT_NE(companySection(page, 1).find("Esito: <span class=\"ok\">aperta</span>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, FailedRecomputation,
    testing::Values(Breakage{"MovementQuantityRenamed", "ALTER TABLE MOV_MAG RENAME COLUMN Qta TO Quantita",
                             "nell'archivio manca la colonna Qta", "(no column Qta)"},
                    Breakage{"MovementDepotRenamed", "ALTER TABLE MOV_MAG RENAME COLUMN Dep TO Deposito",
                             "nell'archivio manca la colonna Dep", "(no column Dep)"},
                    Breakage{"ArticleDescriptionRenamed", "ALTER TABLE ANAG_ART RENAME COLUMN DescrArt TO Descrizione",
                             "nell'archivio manca la colonna DescrArt", "(no column DescrArt)"}),
    [](const testing::TestParamInfo<Breakage>& param) { return std::string(param.param.name); });

// The check itself tells a figure written otherwise: a run of plain digits, a decimal point.
TEST(ItalianFigures, TheCheckFindsFiguresWrittenOtherwise) {
    EXPECT_EQ(notItalianFigures("37880 e 22183,5 e 22183.5", {}),
              (std::vector<std::string>{"37880", "22183,5", "22183.5"}));
    EXPECT_TRUE(
        notItalianFigures("37.880 e 22.183,5, anno 2024, 05/03/2024 10:30:15, ART00005, 01...05", {"2024"}).empty());
}

}  // namespace
}  // namespace riapri::test

#endif
