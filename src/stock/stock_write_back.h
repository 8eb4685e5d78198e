#pragma once

#include <string>
#include <string_view>

namespace riapri {
class RunContext;
}

namespace riapri::stock {

// Writes ctx.Giacenze slots 1 to 5 into the stock columns of the article ctx.CodiceArticolo,
// found in ctx.RsAnagrafica, one update per column. One object serves a whole pass, so the
// search criteria and the progress text are built in the same buffers every time.
class StockWriteBack {
public:
    // `quotedCode` is quotedArticleCode(ctx.CodiceArticolo). An article the search does not
    // find is passed over: nothing written, the progress text left as it was.
    void write(RunContext& ctx, std::string_view quotedCode);

private:
    std::string criteria_;
    std::string progress_;
};

}  // namespace riapri::stock
