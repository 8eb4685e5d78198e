/*
 * Builds the recomputation's plan and writes it back. planWriteBack reads the article list once,
 * forward-only, in code order, and pairs each row with the movement totals of its key. It counts
 * codes with blanks at either end and refuses same-key articles that have movements. StockColumns
 * finds the column indexes once on the caller's updatable list, and writeStock checks that each
 * current row still carries the planned code before it sets the stock columns. Any mismatch
 * between the plan and the list raises the NoCurrentRecord error through raiseListChanged.
 */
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
constexpr std::array<std::string_view, DepotCount> StockColumnNames{"Giacenza1", "giacenza2", "giacenza3", "giacenza4",
                                                                    "giacenza5"};

[[noreturn]] void raiseNotFound(const std::string& description) { throw Error(errc::NoCurrentRecord, description); }

}  // namespace

void raiseListChanged(const std::string& code) {
    raiseNotFound("the article list changed while the stock of \"" + code + "\" was being recomputed");
}

namespace {

// What is wrong with two articles whose codes have the same key.
std::string sameKeyFault(const std::string& first, const std::string& second) {
    // Codes equal once trimmed count as the same code even if their edge blanks differ; otherwise
    // the key made them equal through letter case, and blankEdges tells whether their blanks
    // differ too.
    if (text::Trim(first) == text::Trim(second)) return "the same code twice";
    return blankEdges(first) == blankEdges(second) ? "the same code but for letter case"
                                                   : "the same code but for letter case and blanks at either end";
}

}  // namespace

WriteBackPlan planWriteBack(db::Connection& archive, const MovementTotals& totals) {
    db::Recordset list;
    // The same ordering as the caller's list, so plan entry i pairs with row i of the list the
    // pass then walks.
    list.Open("select CodArt, DescrArt from ANAG_ART order by CodArt", archive, db::CursorType::ForwardOnly,
              db::LockType::ReadOnly, db::CommandType::Text);
    WriteBackPlan plan;
    // Article codes by their key: two articles with one key cannot share its movements.
    std::unordered_map<std::string, std::string> codes;
    while (!list.IsEOF()) {
        ArticleStock article;
        const db::Value stored = list.Field("CodArt");
        // An article without a code matches no movement: its stock is zero.
        article.coded = !stored.isNull();
        if (article.coded) {
            article.code = stored.toText();
            const std::string& code = article.code;
            const std::string trimmed = text::Trim(code);
            // For example " A1" counts and "A1" does not; the key is built from the trimmed text,
            // so both would match the same movements.
            if (trimmed != code) ++plan.blankEdgedCodes;
            // try_emplace keeps the first code seen for a key: for a later article with the same
            // key, `first` is false and `other` points at the earlier code, which the message then
            // names.
            const auto [other, first] = codes.try_emplace(articleKey(trimmed), code);
            const std::string& key = other->first;
            // A duplicate key is refused only when movements exist under it; without movements
            // both articles keep their zero totals.
            if (!first && totals.hasKey(key)) {
                raiseNotFound("the articles \"" + other->second + "\" and \"" + code + "\" have " +
                              sameKeyFault(other->second, code) +
                              ", and movements under it: their stock cannot be recomputed");
            }
            article.totals = totals.ofKey(key, code);
        }
        // Built for uncoded articles too, whose code is empty.
        article.progressText = "Ripristino in corso articolo: " + article.code + " - ";
        const db::Value description = list.Field("DescrArt");
        // A null description leaves the text ending in " - ".
        if (!description.isNull()) article.progressText += description.toText();
        plan.articles.push_back(std::move(article));
        list.MoveNext();
    }
    return plan;
}

// Stock indexes start at zero and are then looked up by each depot's column name, in depot order.
StockColumns::StockColumns(const db::Recordset& list) : code(list.FieldIndex("CodArt")), stock{} {
    for (std::size_t d = 0; d < stock.size(); ++d) stock[d] = list.FieldIndex(StockColumnNames[d]);
}

void writeStock(db::Recordset& list, const StockColumns& columns, const ArticleStock& article) {
    const db::Value code = list.Field(columns.code);
    // Raises when nullness disagrees with the plan, either a null code for a coded article or a
    // code for an uncoded one, or when coded text differs: for example, planned "A1" against
    // stored "A2".
    if (code.isNull() == article.coded || (article.coded && code.toText() != article.code)) {
        raiseListChanged(article.code);
    }
    for (std::size_t d = 0; d < article.totals.size(); ++d) list.SetField(columns.stock[d], article.totals[d]);
    // A single Update per row, after every stock column is set.
    list.Update();
}

}  // namespace riapri::stock
