#include "stock/stock_write_back.h"

#include <array>
#include <unordered_map>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/error.h"
#include "platform/error_codes.h"
#include "platform/text/vb_text.h"
#include "stock/article_key.h"

namespace riapri::stock {

namespace {

// The stock column of each depot, spelled as the suite's code addresses them.
constexpr std::array<std::string_view, DepotCount> StockColumns{"Giacenza1", "giacenza2", "giacenza3", "giacenza4",
                                                                "giacenza5"};

[[noreturn]] void raiseNotFound(const std::string& description) { throw Error(errc::NoCurrentRecord, description); }

}  // namespace

void raiseListChanged(const std::string& code) {
    raiseNotFound("the article list changed while the stock of \"" + code + "\" was being recomputed");
}

std::vector<ArticleStock> planWriteBack(db::Connection& archive, const MovementTotals& totals) {
    db::Recordset list;
    list.Open("select CodArt, DescrArt from ANAG_ART order by CodArt", archive, db::CursorType::ForwardOnly,
              db::LockType::ReadOnly, db::CommandType::Text);
    std::vector<ArticleStock> plan;
    // Article codes by the form they are matched in, to find two articles a search cannot tell apart.
    std::unordered_map<std::string, std::string> codes;
    while (!list.IsEOF()) {
        ArticleStock article;
        article.code = list.Field("CodArt").toText();
        const std::string& code = article.code;
        if (text::Trim(code) != code) {
            raiseNotFound("the article \"" + code +
                          "\" cannot be found by its code, which begins or ends with a "
                          "blank: its stock cannot be recomputed");
        }
        const auto [other, first] = codes.try_emplace(articleKey(code), code);
        if (!first) {
            raiseNotFound("the articles \"" + other->second + "\" and \"" + code +
                          "\" have the same code but for letter case: their stock cannot be recomputed");
        }
        article.progressText = "Ripristino in corso articolo: " + code + " - ";
        const db::Value description = list.Field("DescrArt");
        if (!description.isNull()) article.progressText += description.toText();
        article.totals = totals.of(code);
        plan.push_back(std::move(article));
        list.MoveNext();
    }
    return plan;
}

void writeStock(db::Recordset& list, const ArticleStock& article) {
    if (list.Field("CodArt").toText() != article.code) raiseListChanged(article.code);
    for (std::size_t d = 0; d < article.totals.size(); ++d) list.SetField(StockColumns[d], article.totals[d]);
    list.Update();
}

}  // namespace riapri::stock
