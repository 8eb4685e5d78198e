#!/usr/bin/env bash
# The set-based reference of the full-run benchmark: the work of a run written as plainly as it
# can be, with the sqlite3 tool and cp. A safety copy of the data folder, each company's
# opening-year folder copied from its closing-year folder (both flushed to disk, as the run
# flushes its copies), then per company: the closing year's stock from one GROUP BY; the opening
# year emptied of movements, active reasons' documents and old due dates, its counters reset; the
# opening movements by one INSERT ... SELECT, numbered from 0; the opening year's stock from one
# GROUP BY. Article codes are ASCII in the generated data, so NOCASE matches them as the run does.
#
#   bench/reference_run.sh ROOT DDMMYYYY CLOSING_YEAR
set -euo pipefail
root=$1
stamp=$2
closing=$3
opening=$((closing + 1))

data=$(find "$root" -mindepth 1 -maxdepth 1 -type d -iname dati | head -n 1)
safety="$root/Copia_dati_$stamp"
cp -r "$data" "$safety"
sync -f "$safety"

companies=()
for company in "$data"/[eE][sS][eE][rR][cC][iI][zZ][iI]/*; do
  [ -f "$company/$closing/dati.mdb" ] || continue
  cp -r "$company/$closing" "$company/$opening"
  companies+=("$company")
done
((${#companies[@]})) && sync -f "${companies[0]}/$opening"

# The stock columns of an archive's articles from its own movements, depots 01 to 05.
recompute_stock() {
  cat <<SQL
CREATE TEMP TABLE totals AS
  SELECT CodArt AS code,
         sum(CASE WHEN Dep = '01' THEN Qta END) AS g1, sum(CASE WHEN Dep = '02' THEN Qta END) AS g2,
         sum(CASE WHEN Dep = '03' THEN Qta END) AS g3, sum(CASE WHEN Dep = '04' THEN Qta END) AS g4,
         sum(CASE WHEN Dep = '05' THEN Qta END) AS g5
  FROM MOV_MAG GROUP BY CodArt;
UPDATE ANAG_ART SET Giacenza1 = 0, Giacenza2 = 0, Giacenza3 = 0, Giacenza4 = 0, Giacenza5 = 0;
UPDATE ANAG_ART SET Giacenza1 = ifnull(g1, 0), Giacenza2 = ifnull(g2, 0), Giacenza3 = ifnull(g3, 0),
                    Giacenza4 = ifnull(g4, 0), Giacenza5 = ifnull(g5, 0)
  FROM totals WHERE totals.code = ANAG_ART.CodArt;
DROP TABLE totals;
SQL
}

counters="Progr_Fatture = 0, Progr_ddt = 0, Progr_OrdCli = 0, Progr_OrdFor = 0, Progr_Preventivo = 0, Progr_Bolla = 0"
for n in $(seq 1 20); do [ "$n" -eq 17 ] || counters+=", Progr_$n = 0"; done
counters+=", Codice_Libero = 0, Contatore_Corpo_Documenti = 0, Progr_Mov_Mag = 0, Progr_Mov_Provv = 0, Progr_Mov_Trasp = 0"

for company in "${companies[@]}"; do
  old="$company/$closing/dati.mdb"
  new="$company/$opening/dati.mdb"
  { echo "BEGIN;"; recompute_stock; echo "COMMIT;"; } | sqlite3 "$old"

  documents=$(sqlite3 "$new" "SELECT 'DELETE FROM \"' || name || '\";' FROM sqlite_master
    WHERE type = 'table' AND name IN (
      SELECT prefix || Nome_Tabella_Archiviazione_dati_documento FROM CAUSALI, (SELECT 'T_' AS prefix UNION ALL SELECT 'C_')
      WHERE Attivazione_causale = 1
        AND Nome_Tabella_Archiviazione_dati_documento NOT IN ('DISTINTA_BASE', 'LISTINO_AUTO_1', 'CARICO_MERCE', 'SPESE'))")
  {
    echo "ATTACH '$old' AS closing;"
    echo "BEGIN;"
    echo "DELETE FROM MOV_MAG; DELETE FROM MOV_PROVV; DELETE FROM MOV_TRASP;"
    echo "$documents"
    echo "DELETE FROM SCADENZIARIO WHERE scadenza < '$closing-12-31 00:00:00';"
    echo "UPDATE CONTATORI SET $counters;"
    cat <<SQL
INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, OraMov, TipoMov, CodCliFor, TipoCliFor,
                     TipoDoc, DataDoc, NumDoc, CodArt, CodIva, CostoMedio, CostoUltimo, CostoStandard, Qta)
  SELECT row_number() OVER (ORDER BY article, depot) - 1, '$opening-01-01 00:00:00', '0' || depot, 'C',
         'RIPORTO DA ESERCIZIO PRECEDENTE', time('now', 'localtime'), 'RIAPERTURA', 'TERVAL', 'F', 'RIAPERTURA',
         '$opening-01-01 00:00:00', '0', CodArt, CodIva, CostoMedio, CostoUltimo, CostoStandard, stock
  FROM (SELECT rowid AS article, 1 AS depot, Giacenza1 AS stock, * FROM closing.ANAG_ART WHERE Giacenza1 <> 0
        UNION ALL
        SELECT rowid, 2, Giacenza2, * FROM closing.ANAG_ART WHERE Giacenza2 <> 0);
UPDATE CONTATORI SET Progr_Mov_Mag = (SELECT count(*) FROM MOV_MAG);
SQL
    recompute_stock
    echo "COMMIT;"
  } | sqlite3 "$new"
done
