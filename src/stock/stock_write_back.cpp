#include "stock/stock_write_back.h"

#include <array>

#include "run/run_context.h"
#include "stock/depot_code.h"

namespace riapri::stock {

namespace {
// The stock column of each depot, spelled as the suite's code addresses them.
constexpr std::array<std::string_view, DepotCount> StockColumns{"Giacenza1", "giacenza2", "giacenza3",
                                                                "giacenza4", "giacenza5"};
}  // namespace

void StockWriteBack::write(RunContext& ctx, std::string_view quotedCode) {
    db::Recordset& articles = ctx.RsAnagrafica;
    criteria_.assign("CodArt='").append(quotedCode).push_back('\'');
    articles.Find(criteria_);
    if (articles.IsEOF()) return;

    progress_.assign("Ripristino in corso articolo: ").append(ctx.CodiceArticolo).append(" - ");
    const db::Value description = articles.Field("DescrArt");
    if (!description.isNull()) progress_.append(description.toText());
    ctx.setProgressText(progress_);

    for (int depot = 1; depot <= DepotCount; ++depot) {
        articles.SetField(StockColumns[static_cast<std::size_t>(depot - 1)], ctx.Giacenze[depot]);
        articles.Update();
    }
}

}  // namespace riapri::stock
