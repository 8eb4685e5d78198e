/*
 * Builds the company row, the due dates and the CONTATORI counters of one archive, and
 * makeCompanyData joins them with the other sample parts. All parts draw from one RandomStream,
 * seeded per company, in a fixed order. The order of the calls in makeCompanyData is therefore
 * part of the data: moving one call changes every row drawn after it.
 */
#include <string>

#include "installation/closing_year.h"
#include "sample_parts.h"

namespace riapri::installation::sample {

namespace {

struct CompanyIdentity {
    const char* name;
    const char* city;
};

// Fixed per company number, so a test can tell the companies apart by name.
constexpr CompanyIdentity Identities[] = {
    {"Ferramenta Rossi S.r.l.", "Milano"},    {"Società Ùnica Forniture S.r.l.", "Perugia"},
    {"Bianchi & Figli S.p.A.", "Torino"},     {"Edilizia Verdi S.a.s.", "Bologna"},
    {"Idraulica Colombo S.r.l.", "Bergamo"},  {"Caffè Ricci & C. S.n.c.", "Forlì"},
    {"L'Officina di Bruno S.r.l.", "Napoli"}, {"Gallo Impianti Elettrici S.r.l.", "Verona"},
    {"Conti Trasporti S.p.A.", "Genova"},     {"Marino Arredamenti S.r.l.", "Cantù"},
};

constexpr const char* Streets[] = {"Via Roma",      "Corso Italia",        "Via Garibaldi", "Viale dell'Industria",
                                   "Via Nazionale", "Piazza della Libertà"};

}  // namespace

CompanyRow company(RandomStream& random, int number) {
    // Indexed by number minus one, so number must be 1 to 10, as the option checks require; there
    // is one identity per number.
    const CompanyIdentity& identity = Identities[number - 1];
    CompanyRow row;
    row.ID_Azienda = "Azienda_" + std::to_string(number);
    row.Ragione_Sociale1 = identity.name;
    row.Partita_Iva = padded(random.between(0, 99999), 5) + padded(random.between(0, 999999), 6);
    row.Indirizzo = std::string(random.pick(Streets)) + " " + std::to_string(random.between(1, 180));
    row.Citta = identity.city;
    return row;
}

// The eight fixed due dates always come first, numbered 1 to 8, which is why at least eight are
// required. With count 10, rows 9 and 10 take random dates in the closing year or the next.
std::vector<DueDateRow> dueDates(RandomStream& random, int count) {
    const int year = closingYear();
    // Both sides of the purge boundary, 31 December of the closing year, and an entry without a date.
    const std::optional<DateTime> due[] = {
        DateTime::date(year, 2, 28),     DateTime::date(year, 6, 30),
        DateTime::date(year, 11, 30),    DateTime{year, 12, 30, 10, 0, 0, false},
        DateTime::date(year, 12, 31),    DateTime{year, 12, 31, 18, 30, 0, false},
        DateTime::date(year + 1, 1, 31), std::nullopt,
    };
    std::vector<DueDateRow> rows;
    // IDs follow the row count, starting at 1. Each row draws its amount, then its customer code,
    // after any draws made for its date.
    const auto add = [&](const std::optional<DateTime>& scadenza) {
        DueDateRow row;
        row.ID = static_cast<long long>(rows.size()) + 1;
        row.scadenza = scadenza;
        row.Importo = amount(random, 5000, 500000);
        row.CodCliFor = code("C", random.between(1, 50), 4);
        rows.push_back(std::move(row));
    };
    for (const auto& scadenza : due) add(scadenza);
    while (static_cast<int>(rows.size()) < count) add(dateIn(random, random.chance(50) ? year : year + 1));
    return rows;
}

// Columns go out in the order they are added here: six document counters, Progr_1 to Progr_20,
// Codice_Libero, Contatore_Corpo_Documenti and the three movement counters, 31 in all. Only the
// last three are derived from data, so data must already hold its movements, commissions and
// transports.
std::vector<CounterColumn> counters(RandomStream& random, const CompanyData& data) {
    std::vector<CounterColumn> columns;
    auto add = [&](std::string name, long long value) { columns.push_back({std::move(name), value}); };
    for (const char* name :
         {"Progr_Fatture", "Progr_ddt", "Progr_OrdCli", "Progr_OrdFor", "Progr_Preventivo", "Progr_Bolla"}) {
        add(name, random.between(20, 900));
    }
    for (int n = 1; n <= 20; ++n) add("Progr_" + std::to_string(n), random.between(1, 500));
    add("Codice_Libero", random.between(1000, 9999));
    add("Contatore_Corpo_Documenti", random.between(100, 5000));
    // Each holds the number the next row of its table takes.
    add("Progr_Mov_Mag", static_cast<long long>(data.movements.size()) + 1);
    add("Progr_Mov_Provv", static_cast<long long>(data.commissions.size()) + 1);
    add("Progr_Mov_Trasp", static_cast<long long>(data.transports.size()) + 1);
    return columns;
}

}  // namespace riapri::installation::sample

namespace riapri::installation {

// Counters come last because they read the sizes of the movement, commission and transport lists,
// and misstateStock runs only once both articles and movements exist.
CompanyData makeCompanyData(const CompanyOptions& options) {
    // Each company draws from its own stream, so adding a company does not change the others.
    RandomStream random(options.seed ^ (0xD1B54A32D192ED03ULL * static_cast<std::uint64_t>(options.number)));
    CompanyData data;
    data.company = sample::company(random, options.number);
    data.articles = sample::articles(random, options.articles);
    data.movements = sample::movements(random, data.articles, options.movements);
    sample::misstateStock(random, data.articles, data.movements);
    data.commissions = sample::commissions(random);
    data.transports = sample::transports(random);
    // reasons draws nothing from the stream, so it does not shift the rows drawn after it.
    data.reasons = sample::reasons();
    data.documents = sample::documents(random, data.articles, options.documents);
    data.dueDates = sample::dueDates(random, options.dueDates);
    data.counters = sample::counters(random, data);
    return data;
}

}  // namespace riapri::installation
