#pragma once

#include <string>
#include <string_view>

namespace riapri {
class RunContext;
namespace db {
class Connection;
}
}  // namespace riapri

namespace riapri::stock {

// The five per-depot sums of one article into ctx.Giacenze slots 1 to 5, through ctx.RsSomma.
// One object serves a whole pass, so the command text is built in the same buffer every time.
class DepotTotals {
public:
    // `quotedCode` is quotedArticleCode(ctx.CodiceArticolo).
    void read(RunContext& ctx, db::Connection& Db, std::string_view quotedCode);

private:
    std::string command_;
};

}  // namespace riapri::stock
