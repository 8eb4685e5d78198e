#include "stock/stock_write_back.h"

#include <array>
#include <unordered_map>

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

std::vector<ArticleStock> planWriteBack(db::Recordset& list, long count, const MovementTotals& totals) {
    std::vector<ArticleStock> plan;
    plan.reserve(static_cast<std::size_t>(count));
    // Article codes by the form they are searched in, to find two articles a search cannot tell apart.
    std::unordered_map<std::string, std::string> codes;
    codes.reserve(static_cast<std::size_t>(count));
    list.MoveFirst();
    for (long i = 1; i <= count; ++i) {
        const std::string code = list.Field("CodArt").toText();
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
        ArticleStock article;
        article.progressText = "Ripristino in corso articolo: " + code + " - ";
        const db::Value description = list.Field("DescrArt");
        if (!description.isNull()) article.progressText += description.toText();
        article.totals = totals.of(code);
        plan.push_back(std::move(article));
        list.MoveNext();
    }
    return plan;
}

void writeStock(db::Recordset& list, const DepotTotals& totals) {
    for (std::size_t d = 0; d < totals.size(); ++d) list.SetField(StockColumns[d], totals[d]);
    list.Update();
}

}  // namespace riapri::stock
