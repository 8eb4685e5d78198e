/*
 * Builds a sample company's reason table, its document header and line tables, and its commission
 * and transport movements. reasons and documents both walk Reasons, so each document table matches
 * a reason that names a table, and a reason without a table gets no document table. documents,
 * commissions and transports draw their values from the caller's RandomStream in the order they
 * are called. Every date they produce falls in closingYear().
 */
#include "installation/closing_year.h"
#include "sample_parts.h"

namespace riapri::installation::sample {

namespace {

// One sample reason: kind and description fill the reason row, table names its document table,
// active becomes Attivazione_causale, and hasBodyTable is copied into the document tables.
struct ReasonSpec {
    const char* kind;
    const char* description;
    const char* table;  // nullptr: the reason names no table
    bool active;
    bool hasBodyTable;
};

// Active reasons whose documents are purged, the four that are always kept, one without a table
// name, one whose body table is missing, and inactive ones.
constexpr ReasonSpec Reasons[] = {
    {"FV", "Fattura di vendita", "FATTURE", true, true},    {"DT", "Documento di trasporto", "DDT", true, true},
    {"OC", "Ordine cliente", "ORDCLI", true, true},         {"OF", "Ordine fornitore", "ORDFOR", true, true},
    {"DB", "Distinta base", "DISTINTA_BASE", true, true},   {"LA", "Listino automatico", "LISTINO_AUTO_1", true, true},
    {"CM", "Carico merce", "CARICO_MERCE", true, true},     {"SP", "Spese", "SPESE", true, true},
    {"XX", "Causale senza archivio", nullptr, true, false}, {"NC", "Nota di credito", "NOTE_CREDITO", true, false},
    {"PR", "Preventivo", "PREVENTIVI", false, true},        {"RS", "Reso a fornitore", "RESI", false, true},
};

// Each header gets exactly this many lines, with Riga 1 and 2.
constexpr int LinesPerHeader = 2;
// Number of rows in both the commission and the transport movements.
constexpr int SideMovements = 5;

}  // namespace

std::vector<ReasonRow> reasons() {
    std::vector<ReasonRow> rows;
    for (const ReasonSpec& spec : Reasons) {
        ReasonRow row;
        row.Tipo_Causale = spec.kind;
        row.Descrizione = spec.description;
        // Left unset when table is null, so that column keeps whatever ReasonRow holds by default.
        if (spec.table) row.Nome_Tabella_Archiviazione_dati_documento = spec.table;
        row.Attivazione_causale = spec.active;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<DocumentTables> documents(RandomStream& random, const std::vector<ArticleRow>& articles,
                                      int headersPerTable) {
    std::vector<DocumentTables> tables;
    for (const ReasonSpec& spec : Reasons) {
        // Only XX has no table in the list, so eleven document tables come out, including the
        // inactive PR and RS.
        if (!spec.table) continue;
        DocumentTables document;
        document.name = spec.table;
        // Lines are still generated for NOTE_CREDITO; only this flag records that its body table
        // is missing.
        document.hasBodyTable = spec.hasBodyTable;
        for (int folder = 1; folder <= headersPerTable; ++folder) {
            DocumentHeaderRow header;
            // Header and lines share folder as Numero, which ties each line to its header.
            header.Numero = folder;
            header.DataDoc = dateIn(random, closingYear());
            header.CodCliFor = code("C", random.between(1, 50), 4);
            for (int riga = 1; riga <= LinesPerHeader; ++riga) {
                DocumentLineRow line;
                line.Numero = folder;
                line.Riga = riga;
                // articles must not be empty, since the index is taken modulo its size.
                line.CodArt = articles[random.next() % articles.size()].CodArt;
                line.Qta = quantity(random, 4, 80);
                line.Prezzo = amount(random, 100, 50000);
                header.Totale += line.Qta * line.Prezzo;
                document.lines.push_back(std::move(line));
            }
            document.headers.push_back(std::move(header));
        }
        tables.push_back(std::move(document));
    }
    return tables;
}

std::vector<CommissionRow> commissions(RandomStream& random) {
    std::vector<CommissionRow> rows;
    for (int n = 1; n <= SideMovements; ++n) {
        CommissionRow row;
        row.Progr_Mov_Provv = n;
        row.DataMov = dateIn(random, closingYear());
        row.CodAgente = code("AG", random.between(1, 4), 3);
        row.NumDoc = std::to_string(random.between(1, 2500));
        // Works in whole cents, 100.00 to 20000.00, so integer division by 20 gives 5 percent
        // rounded down to the cent: for 123457 cents, Imponibile is 1234.57 and Provvigione 6172
        // cents, 61.72.
        const int taxableCents = random.between(10000, 2000000);
        row.Imponibile = taxableCents / 100.0;
        row.Provvigione = (taxableCents / 20) / 100.0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TransportRow> transports(RandomStream& random) {
    constexpr const char* Carriers[] = {"BRT", "SDA", "GLS", "TNT"};
    std::vector<TransportRow> rows;
    for (int n = 1; n <= SideMovements; ++n) {
        TransportRow row;
        row.Progr_Mov_Trasp = n;
        row.DataMov = dateIn(random, closingYear());
        row.CodVettore = random.pick(Carriers);
        row.NumDoc = std::to_string(random.between(1, 2500));
        row.Colli = random.between(1, 20);
        // Quarters 4 to 2000, so Peso runs from 1.00 to 500.00.
        row.Peso = quantity(random, 4, 2000);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace riapri::installation::sample
