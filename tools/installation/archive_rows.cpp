/*
 * Writes a CompanyData into the tables made by createArchiveTables through prepared INSERTs, one
 * statement per table reused for every row of that table. Row binds parameters 1, 2, 3 and so on
 * in call order, so each chain must list its values in the same order as the column list of its
 * INSERT. insertArchiveRows fixes the order of the tables; the document table names and the
 * CONTATORI columns come from the data itself.
 */
#include "archive_rows.h"

#include <string>

#include "platform/sqlite/database.h"
#include "platform/sqlite/statement.h"

namespace riapri::installation {

namespace {

// Fills the parameters of a prepared insert in order, so each writer lists its values once.
class Row {
public:
    // Resetting here lets one statement take a new row on each loop pass; index_ starts at 0 and
    // is incremented before use because SQLite parameters count from 1.
    explicit Row(sqlite::Statement& statement) : statement_(statement) { statement_.reset(); }

    Row& text(const std::string& value) {
        statement_.bind(++index_, std::string_view(value));
        return *this;
    }
    // A Text that tests false binds SQL NULL but still takes its position, so the values after it
    // stay aligned.
    Row& text(const Text& value) {
        if (value) return text(*value);
        statement_.bindNull(++index_);
        return *this;
    }
    Row& number(double value) {
        statement_.bind(++index_, value);
        return *this;
    }
    Row& whole(long long value) {
        statement_.bind(++index_, value);
        return *this;
    }
    // Stored as 1 or 0 in the YESNO column of CAUSALI.
    Row& yesNo(bool value) { return whole(value ? 1 : 0); }
    // Dates go in as their toStorage text, and an absent date becomes NULL; the due-date test
    // reads such text back as year-02-28 00:00:00.
    Row& date(const std::optional<DateTime>& value) {
        if (value) return text(value->toStorage());
        statement_.bindNull(++index_);
        return *this;
    }
    // Runs the insert; the next Row built on the same statement resets it.
    void insert() { statement_.run(); }

private:
    sqlite::Statement& statement_;
    int index_ = 0;
};

void insertCompany(sqlite::Database& db, const CompanyRow& row) {
    sqlite::Statement insert(db,
                             "INSERT INTO AZIENDE (ID_Azienda, Ragione_Sociale1, Partita_Iva, Indirizzo, Citta) "
                             "VALUES (?, ?, ?, ?, ?)");
    // Five values for the five columns of the single AZIENDE row.
    Row(insert)
        .text(row.ID_Azienda)
        .text(row.Ragione_Sociale1)
        .text(row.Partita_Iva)
        .text(row.Indirizzo)
        .text(row.Citta)
        .insert();
}

void insertArticles(sqlite::Database& db, const std::vector<ArticleRow>& rows) {
    sqlite::Statement insert(
        db,
        "INSERT INTO ANAG_ART (CodArt, DescrArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5, CodIva, "
        "CostoStandard, CostoMedio, CostoUltimo, UnitaMisura, PrezzoVendita) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const ArticleRow& row : rows) {
        Row values(insert);
        values.text(row.CodArt).text(row.DescrArt);
        // One value per element of Giacenza, filling Giacenza1 onward; CodIva and the columns
        // after it line up only if it holds five values.
        for (double stock : row.Giacenza) values.number(stock);
        values.text(row.CodIva)
            .number(row.CostoStandard)
            .number(row.CostoMedio)
            .number(row.CostoUltimo)
            .text(row.UnitaMisura)
            .number(row.PrezzoVendita)
            .insert();
    }
}

void insertMovements(sqlite::Database& db, const std::vector<MovementRow>& rows) {
    sqlite::Statement insert(
        db,
        "INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, OraMov, TipoMov, CodCliFor, "
        "TipoCliFor, TipoDoc, DataDoc, NumDoc, CodArt, CodIva, CostoMedio, CostoUltimo, CostoStandard, Qta, Prezzo, "
        "Note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const MovementRow& row : rows) {
        // Twenty values in column order; the eleventh, for DataDoc, is row.DataMov again, so each
        // movement's document date equals its movement date.
        Row(insert)
            .whole(row.Progr_Mov_Mag)
            .date(row.DataMov)
            .text(row.Dep)
            .text(row.Carico_Scarico)
            .text(row.DescrMov)
            .date(row.OraMov)
            .text(row.TipoMov)
            .text(row.CodCliFor)
            .text(row.TipoCliFor)
            .text(row.TipoDoc)
            .date(row.DataMov)
            .text(row.NumDoc)
            .text(row.CodArt)
            .text(row.CodIva)
            .number(row.CostoMedio)
            .number(row.CostoUltimo)
            .number(row.CostoStandard)
            .number(row.Qta)
            .number(row.Prezzo)
            .text(row.Note)
            .insert();
    }
}

void insertCommissions(sqlite::Database& db, const std::vector<CommissionRow>& rows) {
    sqlite::Statement insert(db,
                             "INSERT INTO MOV_PROVV (Progr_Mov_Provv, DataMov, CodAgente, NumDoc, Imponibile, "
                             "Provvigione) VALUES (?, ?, ?, ?, ?, ?)");
    for (const CommissionRow& row : rows) {
        Row(insert)
            .whole(row.Progr_Mov_Provv)
            .date(row.DataMov)
            .text(row.CodAgente)
            .text(row.NumDoc)
            .number(row.Imponibile)
            .number(row.Provvigione)
            .insert();
    }
}

void insertTransports(sqlite::Database& db, const std::vector<TransportRow>& rows) {
    sqlite::Statement insert(db,
                             "INSERT INTO MOV_TRASP (Progr_Mov_Trasp, DataMov, CodVettore, NumDoc, Colli, Peso) "
                             "VALUES (?, ?, ?, ?, ?, ?)");
    for (const TransportRow& row : rows) {
        Row(insert)
            .whole(row.Progr_Mov_Trasp)
            .date(row.DataMov)
            .text(row.CodVettore)
            .text(row.NumDoc)
            .whole(row.Colli)
            .number(row.Peso)
            .insert();
    }
}

void insertReasons(sqlite::Database& db, const std::vector<ReasonRow>& rows) {
    sqlite::Statement insert(db,
                             "INSERT INTO CAUSALI (Tipo_Causale, Descrizione, "
                             "Nome_Tabella_Archiviazione_dati_documento, Attivazione_causale) VALUES (?, ?, ?, ?)");
    for (const ReasonRow& row : rows) {
        Row(insert)
            .text(row.Tipo_Causale)
            .text(row.Descrizione)
            .text(row.Nome_Tabella_Archiviazione_dati_documento)
            .yesNo(row.Attivazione_causale)
            .insert();
    }
}

// Headers go to T_ plus the document's name, and lines to C_ plus that name only when hasBodyTable
// is set, matching the tables createArchiveTables made for it.
void insertDocuments(sqlite::Database& db, const DocumentTables& document) {
    sqlite::Statement headers(
        db, "INSERT INTO T_" + document.name + " (Numero, DataDoc, CodCliFor, Totale) VALUES (?, ?, ?, ?)");
    for (const DocumentHeaderRow& row : document.headers) {
        Row(headers).whole(row.Numero).date(row.DataDoc).text(row.CodCliFor).number(row.Totale).insert();
    }
    if (!document.hasBodyTable) return;
    sqlite::Statement lines(
        db, "INSERT INTO C_" + document.name + " (Numero, Riga, CodArt, Qta, Prezzo) VALUES (?, ?, ?, ?, ?)");
    for (const DocumentLineRow& row : document.lines) {
        Row(lines).whole(row.Numero).whole(row.Riga).text(row.CodArt).number(row.Qta).number(row.Prezzo).insert();
    }
}

void insertDueDates(sqlite::Database& db, const std::vector<DueDateRow>& rows) {
    sqlite::Statement insert(db, "INSERT INTO SCADENZIARIO (ID, scadenza, Importo, CodCliFor) VALUES (?, ?, ?, ?)");
    for (const DueDateRow& row : rows) {
        Row(insert).whole(row.ID).date(row.scadenza).number(row.Importo).text(row.CodCliFor).insert();
    }
}

// CONTATORI gets a single row whose columns are named by the data; with counters A and B the
// statement is INSERT INTO CONTATORI (A, B) VALUES (?, ?).
void insertCounters(sqlite::Database& db, const std::vector<CounterColumn>& columns) {
    std::string names;
    std::string marks;
    for (const CounterColumn& column : columns) {
        names += (names.empty() ? "" : ", ") + column.name;
        marks += marks.empty() ? "?" : ", ?";
    }
    sqlite::Statement insert(db, "INSERT INTO CONTATORI (" + names + ") VALUES (" + marks + ")");
    Row values(insert);
    // Values are bound in the same order the names were joined, so each value lands in its own
    // column.
    for (const CounterColumn& column : columns) values.whole(column.value);
    values.insert();
}

}  // namespace

// Must run after createArchiveTables on the same CompanyData, so that the document tables and the
// counter columns it names exist.
void insertArchiveRows(sqlite::Database& db, const CompanyData& data) {
    insertCompany(db, data.company);
    insertArticles(db, data.articles);
    insertMovements(db, data.movements);
    insertCommissions(db, data.commissions);
    insertTransports(db, data.transports);
    insertReasons(db, data.reasons);
    for (const DocumentTables& document : data.documents) insertDocuments(db, document);
    insertDueDates(db, data.dueDates);
    insertCounters(db, data.counters);
}

}  // namespace riapri::installation
