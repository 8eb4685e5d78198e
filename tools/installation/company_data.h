#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "installation.h"
#include "platform/date_time.h"

// The rows of one company archive, made in memory before anything is written. Member names are
// the column names they are stored under.
namespace riapri::installation {

using Text = std::optional<std::string>;  // nullopt is stored as NULL

struct CompanyRow {
    std::string ID_Azienda;
    std::string Ragione_Sociale1;
    std::string Partita_Iva;
    std::string Indirizzo;
    std::string Citta;
};

struct ArticleRow {
    std::string CodArt;
    Text DescrArt;
    std::array<double, 5> Giacenza{};  // Giacenza1 .. Giacenza5
    Text CodIva;
    double CostoStandard = 0;
    double CostoMedio = 0;
    double CostoUltimo = 0;
    std::string UnitaMisura;
    double PrezzoVendita = 0;
};

// DataDoc is stored equal to DataMov.
struct MovementRow {
    long long Progr_Mov_Mag = 0;
    DateTime DataMov;
    std::string Dep;
    std::string Carico_Scarico;
    std::string DescrMov;
    DateTime OraMov;
    std::string TipoMov;
    Text CodCliFor;
    Text TipoCliFor;
    std::string TipoDoc;
    std::string NumDoc;
    std::string CodArt;
    Text CodIva;
    double CostoMedio = 0;
    double CostoUltimo = 0;
    double CostoStandard = 0;
    double Qta = 0;
    double Prezzo = 0;
    Text Note;
};

struct CommissionRow {
    long long Progr_Mov_Provv = 0;
    DateTime DataMov;
    std::string CodAgente;
    std::string NumDoc;
    double Imponibile = 0;
    double Provvigione = 0;
};

struct TransportRow {
    long long Progr_Mov_Trasp = 0;
    DateTime DataMov;
    std::string CodVettore;
    std::string NumDoc;
    long long Colli = 0;
    double Peso = 0;
};

struct ReasonRow {
    std::string Tipo_Causale;
    std::string Descrizione;
    Text Nome_Tabella_Archiviazione_dati_documento;
    bool Attivazione_causale = false;
};

struct DocumentHeaderRow {
    long long Numero = 0;
    DateTime DataDoc;
    std::string CodCliFor;
    double Totale = 0;
};

struct DocumentLineRow {
    long long Numero = 0;
    long long Riga = 0;
    std::string CodArt;
    double Qta = 0;
    double Prezzo = 0;
};

// The tables T_<name> and, when hasBodyTable, C_<name>.
struct DocumentTables {
    std::string name;
    bool hasBodyTable = true;
    std::vector<DocumentHeaderRow> headers;
    std::vector<DocumentLineRow> lines;
};

struct DueDateRow {
    long long ID = 0;
    std::optional<DateTime> scadenza;
    double Importo = 0;
    std::string CodCliFor;
};

// One column of the single CONTATORI row, in table order.
struct CounterColumn {
    std::string name;
    long long value = 0;
};

struct CompanyData {
    CompanyRow company;
    std::vector<ArticleRow> articles;
    std::vector<MovementRow> movements;
    std::vector<CommissionRow> commissions;
    std::vector<TransportRow> transports;
    std::vector<ReasonRow> reasons;
    std::vector<DocumentTables> documents;
    std::vector<DueDateRow> dueDates;
    std::vector<CounterColumn> counters;
};

// Deterministic from the options: the same options give the same rows.
CompanyData makeCompanyData(const CompanyOptions& options);

}  // namespace riapri::installation
