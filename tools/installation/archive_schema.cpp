/*
 * Creates an archive's tables: the fixed tables in one script, then a header table and, where
 * needed, a body table for each document, and finally CONTATORI with one INTEGER column per
 * counter. Every text column is NOCASE, so equality, ordering and the unique index on CodArt
 * ignore case. DATETIME, DOUBLE and YESNO are only declared types, which SQLite maps to column
 * affinities.
 */
#include "archive_schema.h"

#include <string>

#include "platform/sqlite/database.h"

namespace riapri::installation {

namespace {

// ANAG_ART's unique index makes a repeated article code fail its insert, and the ID of
// SCADENZIARIO, as INTEGER PRIMARY KEY, is the rowid.
constexpr const char* FixedTables = R"sql(
CREATE TABLE AZIENDE (
  ID_Azienda TEXT COLLATE NOCASE PRIMARY KEY,
  Ragione_Sociale1 TEXT COLLATE NOCASE NOT NULL,
  Partita_Iva TEXT COLLATE NOCASE,
  Indirizzo TEXT COLLATE NOCASE,
  Citta TEXT COLLATE NOCASE);
CREATE TABLE ANAG_ART (
  CodArt TEXT COLLATE NOCASE NOT NULL,
  DescrArt TEXT COLLATE NOCASE,
  Giacenza1 DOUBLE,
  Giacenza2 DOUBLE,
  Giacenza3 DOUBLE,
  Giacenza4 DOUBLE,
  Giacenza5 DOUBLE,
  CodIva TEXT COLLATE NOCASE,
  CostoStandard DOUBLE,
  CostoMedio DOUBLE,
  CostoUltimo DOUBLE,
  UnitaMisura TEXT COLLATE NOCASE,
  PrezzoVendita DOUBLE);
CREATE UNIQUE INDEX ANAG_ART_CodArt ON ANAG_ART (CodArt);
CREATE TABLE MOV_MAG (
  Progr_Mov_Mag INTEGER,
  DataMov DATETIME,
  Dep TEXT COLLATE NOCASE,
  Carico_Scarico TEXT COLLATE NOCASE,
  DescrMov TEXT COLLATE NOCASE,
  OraMov DATETIME,
  TipoMov TEXT COLLATE NOCASE,
  CodCliFor TEXT COLLATE NOCASE,
  TipoCliFor TEXT COLLATE NOCASE,
  TipoDoc TEXT COLLATE NOCASE,
  DataDoc DATETIME,
  NumDoc TEXT COLLATE NOCASE,
  CodArt TEXT COLLATE NOCASE,
  CodIva TEXT COLLATE NOCASE,
  CostoMedio DOUBLE,
  CostoUltimo DOUBLE,
  CostoStandard DOUBLE,
  Qta DOUBLE,
  Prezzo DOUBLE,
  Note TEXT COLLATE NOCASE);
CREATE INDEX MOV_MAG_CodArt_Dep ON MOV_MAG (CodArt, Dep);
CREATE INDEX MOV_MAG_TipoMov ON MOV_MAG (TipoMov);
CREATE TABLE MOV_PROVV (
  Progr_Mov_Provv INTEGER,
  DataMov DATETIME,
  CodAgente TEXT COLLATE NOCASE,
  NumDoc TEXT COLLATE NOCASE,
  Imponibile DOUBLE,
  Provvigione DOUBLE);
CREATE TABLE MOV_TRASP (
  Progr_Mov_Trasp INTEGER,
  DataMov DATETIME,
  CodVettore TEXT COLLATE NOCASE,
  NumDoc TEXT COLLATE NOCASE,
  Colli INTEGER,
  Peso DOUBLE);
CREATE TABLE CAUSALI (
  Tipo_Causale TEXT COLLATE NOCASE,
  Descrizione TEXT COLLATE NOCASE,
  Nome_Tabella_Archiviazione_dati_documento TEXT COLLATE NOCASE,
  Attivazione_causale YESNO);
CREATE TABLE SCADENZIARIO (
  ID INTEGER PRIMARY KEY,
  scadenza DATETIME,
  Importo DOUBLE,
  CodCliFor TEXT COLLATE NOCASE);
)sql";

// The name is joined into the SQL unquoted, so it must be a plain identifier; FATTURE gives
// T_FATTURE.
std::string headerTable(const std::string& name) {
    return "CREATE TABLE T_" + name +
           " (Numero INTEGER, DataDoc DATETIME, CodCliFor TEXT COLLATE NOCASE, Totale DOUBLE)";
}

std::string bodyTable(const std::string& name) {
    return "CREATE TABLE C_" + name +
           " (Numero INTEGER, Riga INTEGER, CodArt TEXT COLLATE NOCASE, Qta DOUBLE, Prezzo DOUBLE)";
}

// Counters X and Y give CREATE TABLE CONTATORI (X INTEGER, Y INTEGER); the comma goes before every
// column except the first.
std::string counterTable(const std::vector<CounterColumn>& counters) {
    std::string sql = "CREATE TABLE CONTATORI (";
    for (std::size_t i = 0; i < counters.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += counters[i].name + " INTEGER";
    }
    return sql + ")";
}

}  // namespace

// Runs the fixed script first, then the document tables in data order, then CONTATORI;
// insertArchiveRows must get the same data so the names agree.
void createArchiveTables(sqlite::Database& db, const CompanyData& data) {
    db.exec(FixedTables);
    for (const DocumentTables& document : data.documents) {
        db.exec(headerTable(document.name));
        if (document.hasBodyTable) db.exec(bodyTable(document.name));
    }
    db.exec(counterTable(data.counters));
}

}  // namespace riapri::installation
