/*
 * Generates a sample company's warehouse movements, then stores a wrong stock figure in its
 * articles. movements first emits ten fixed rows for special articles (a zero sum in depot 01,
 * negative stock, look-alike depot codes, single purchases), then fills up to count with random
 * movements of the other articles. While filling, it keeps a running balance per article and depot
 * so that random unloads never go below zero. The rows are then stably sorted by date and time and
 * numbered from 1. misstateStock runs on the finished movements, summing them per article and
 * depot and storing each sum plus a positive offset.
 */
#include <algorithm>
#include <map>
#include <tuple>

#include "installation/closing_year.h"
#include "sample_parts.h"

namespace riapri::installation::sample {

namespace {

// Picks the movement type, counterparty and document type in movement; only Sale is priced at the
// selling price.
enum class Kind { Purchase, Sale, Return, Inventory };

constexpr const char* Notes[] = {"Consegna urgente", "Merce controllata", "Vedi bolla allegata",
                                 "Rif. ordine telefonico"};
constexpr const char* InvoiceOrNote[] = {"DDT", "FATTURA"};

// Articles numbered as in the format document (1-based) whose movements are fixed.
constexpr int WithoutMovements = 5;
// Article 6 buys and sells the same quantity in depot 01, so its depot 01 sum is exactly zero, and
// it gets one more purchase in depot 02.
constexpr int ZeroSumInDepot1 = 6;
// Article 7 sells more than it bought in depot 01 and sells in depot 02 with no purchase, leaving
// both depots negative.
constexpr int NegativeStock = 7;

// The sign of qta alone sets Carico_Scarico, C for zero or more and S below zero, whatever the
// kind. Inventory rows get no counterparty. Prezzo is the selling price for a sale and the last
// cost otherwise.
MovementRow movement(RandomStream& random, const ArticleRow& article, Kind kind, std::string depot, double qta) {
    MovementRow row;
    row.DataMov = dateIn(random, closingYear());
    row.OraMov = workingTime(random);
    row.Dep = std::move(depot);
    row.Carico_Scarico = std::string(1, qta >= 0 ? 'C' : 'S');
    switch (kind) {
        case Kind::Purchase:
            row.TipoMov = "ACQUISTO";
            row.DescrMov = "Carico da fornitore";
            row.CodCliFor = code("F", random.between(1, 30), 4);
            row.TipoCliFor = "F";
            row.TipoDoc = random.pick(InvoiceOrNote);
            break;
        case Kind::Sale:
            row.TipoMov = "VENDITA";
            row.DescrMov = "Scarico per vendita";
            row.CodCliFor = code("C", random.between(1, 50), 4);
            row.TipoCliFor = "C";
            row.TipoDoc = random.pick(InvoiceOrNote);
            break;
        case Kind::Return:
            row.TipoMov = "RESO";
            row.DescrMov = "Reso da cliente";
            row.CodCliFor = code("C", random.between(1, 50), 4);
            row.TipoCliFor = "C";
            row.TipoDoc = "NOTA_CREDITO";
            break;
        case Kind::Inventory:
            row.TipoMov = "INVENTARIO";
            row.DescrMov = "Rettifica inventariale";
            row.TipoDoc = "INVENTARIO";
            break;
    }
    row.NumDoc = std::to_string(random.between(1, 2500));
    row.CodArt = article.CodArt;
    row.CodIva = article.CodIva;
    row.CostoMedio = article.CostoMedio;
    row.CostoUltimo = article.CostoUltimo;
    row.CostoStandard = article.CostoStandard;
    row.Qta = qta;
    row.Prezzo = kind == Kind::Sale ? article.PrezzoVendita : article.CostoUltimo;
    if (random.chance(8)) row.Note = random.pick(Notes);
    return row;
}

// A movement of an ordinary article. Unloads never take a depot below zero, so ordinary stock
// stays realistic; negative stock is left to the special article.
MovementRow randomMovement(RandomStream& random, const ArticleRow& article, std::map<std::string, double>& balances) {
    // Rolls 1–45 give a purchase (45%), 46–85 a sale (40%), 86–92 a return (7%), 93–100 an
    // inventory (8%).
    const int kindRoll = random.between(1, 100);
    Kind kind = kindRoll <= 45   ? Kind::Purchase
                : kindRoll <= 85 ? Kind::Sale
                : kindRoll <= 92 ? Kind::Return
                                 : Kind::Inventory;
    // Depot weights: 01 50%, 02 30%, 03 8%, 04 7%, 05 5%.
    const int depotRoll = random.between(1, 100);
    const char* depot = depotRoll <= 50   ? "01"
                        : depotRoll <= 80 ? "02"
                        : depotRoll <= 88 ? "03"
                        : depotRoll <= 95 ? "04"
                                          : "05";
    // Keyed "CodArt|depot"; a new key starts at 0.0, so the first unload of each pair always turns
    // into a purchase.
    double& balance = balances[article.CodArt + "|" + depot];
    double qta = 0;
    switch (kind) {
        case Kind::Purchase:
            qta = quantity(random, 4, 400);
            break;
        case Kind::Sale:
            qta = -quantity(random, 4, 160);
            break;
        case Kind::Return:
            qta = quantity(random, 4, 20);
            break;
        case Kind::Inventory:
            qta = random.chance(50) ? quantity(random, 1, 40) : -quantity(random, 1, 40);
            break;
    }
    // An unload from an empty or negative depot becomes a purchase of the same amount; any other
    // unload is clamped to the balance, e.g. balance 12.5 and qta −30 gives −12.5, leaving zero.
    if (qta < 0 && balance <= 0) {
        kind = Kind::Purchase;
        qta = -qta;
    } else if (qta < 0) {
        qta = std::max(qta, -balance);
    }
    balance += qta;
    return movement(random, article, kind, depot, qta);
}

}  // namespace

std::vector<MovementRow> movements(RandomStream& random, const std::vector<ArticleRow>& articles, int count) {
    // Articles are numbered from 1; the fixed rows below need at least seven articles.
    auto article = [&](int number) -> const ArticleRow& { return articles[static_cast<std::size_t>(number - 1)]; };
    std::vector<MovementRow> rows;
    rows.reserve(static_cast<std::size_t>(count));

    // The same quantity goes in and out, so article 6's depot 01 sum is exactly zero; quarters
    // keep the double sum exact.
    const double balanced = quantity(random, 4, 200);
    rows.push_back(movement(random, article(ZeroSumInDepot1), Kind::Purchase, "01", balanced));
    rows.push_back(movement(random, article(ZeroSumInDepot1), Kind::Sale, "01", -balanced));
    rows.push_back(movement(random, article(ZeroSumInDepot1), Kind::Purchase, "02", quantity(random, 4, 200)));

    const double bought = quantity(random, 4, 100);
    rows.push_back(movement(random, article(NegativeStock), Kind::Purchase, "01", bought));
    // Sells bought plus another 1.00 to 25.00, so article 7's depot 01 ends between −1.00 and
    // −25.00.
    rows.push_back(movement(random, article(NegativeStock), Kind::Sale, "01", -(bought + quantity(random, 4, 100))));
    rows.push_back(movement(random, article(NegativeStock), Kind::Sale, "02", -quantity(random, 4, 100)));

    // Depot codes that look like depot 1 but are not its two-character code.
    rows.push_back(movement(random, article(1), Kind::Purchase, "1", quantity(random, 4, 100)));
    // Neither "1" nor " 1" equals "01". misstateStock counts only exact two-digit codes, so these
    // quantities fall outside every stored depot.
    rows.push_back(movement(random, article(1), Kind::Purchase, " 1", quantity(random, 4, 100)));

    // Articles 3 and 4 get one fixed purchase here and also stay in the pool for random movements.
    rows.push_back(movement(random, article(3), Kind::Purchase, "01", quantity(random, 4, 200)));
    rows.push_back(movement(random, article(4), Kind::Purchase, "01", quantity(random, 4, 200)));

    // Article 5 gets no movement at all; articles 6 and 7 keep only their fixed rows.
    std::vector<int> open;
    for (int number = 1; number <= static_cast<int>(articles.size()); ++number) {
        if (number != WithoutMovements && number != ZeroSumInDepot1 && number != NegativeStock) open.push_back(number);
    }
    std::map<std::string, double> balances;
    // With count at or below the ten fixed rows, nothing is added and all ten are still returned.
    while (static_cast<int>(rows.size()) < count) {
        const int number = open[random.next() % open.size()];
        rows.push_back(randomMovement(random, article(number), balances));
    }

    // A stable sort keeps generation order among rows with equal date and time, so the numbering
    // does not depend on the sort's handling of ties.
    std::stable_sort(rows.begin(), rows.end(), [](const MovementRow& a, const MovementRow& b) {
        return std::tie(a.DataMov, a.OraMov) < std::tie(b.DataMov, b.OraMov);
    });
    // Progr_Mov_Mag is the 1-based position after sorting, so movement numbers follow date order.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].Progr_Mov_Mag = static_cast<long long>(i) + 1;
    return rows;
}

void misstateStock(RandomStream& random, std::vector<ArticleRow>& articles, const std::vector<MovementRow>& movements) {
    // Sums for depots 01 to 05 per article; a row with any other Dep adds nothing.
    std::map<std::string, std::array<double, 5>> sums;
    for (const MovementRow& row : movements) {
        for (int depot = 1; depot <= 5; ++depot) {
            if (row.Dep == padded(depot, 2)) sums[row.CodArt][static_cast<std::size_t>(depot - 1)] += row.Qta;
        }
    }
    for (ArticleRow& article : articles) {
        // map::operator[] value-initializes, so an article without movements, such as article 5,
        // gets zeros and its stored stock is the offset alone.
        const std::array<double, 5> truth = sums[article.CodArt];
        // Each depot gets an offset of 0.50 to 20.00, so no stored Giacenza equals its true sum.
        for (std::size_t d = 0; d < truth.size(); ++d) article.Giacenza[d] = truth[d] + quantity(random, 2, 80);
    }
}

}  // namespace riapri::installation::sample
