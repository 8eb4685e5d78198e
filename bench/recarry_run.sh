#!/usr/bin/env bash
# Re-carry benchmark: a full unattended run against the re-carry that follows late postings.
#
# Generates an installation (make-installation, as bench/full_run.sh does) and makes, once and
# untimed, the re-carry's starting point: the installation opened by `riapri --unattended`, then
# late movements posted into every company's closing year (a load on one article in a hundred, an
# adjustment bringing one in two hundred to zero in depot 2, and a new article with a load). Each
# round then times, in alternating order and each on a fresh copy flushed to disk with the same
# pause after it: `riapri --unattended` on the generated installation, and `riapri --recarry --yes`
# on the opened one. Neither side thus pays for what the other left the disk to write. It checks
# that each company's opening movements then carry exactly the closing stock of depots 1 and 2, and
# prints both times (fastest and median), the re-carry against the run (goal: at most 1) and the
# peak memory of each.
#
#   bench/recarry_run.sh [--full] [--companies N] [--articles N] [--movements N] [--rounds N]
#                        [--pause SECONDS] [--build DIR] [--work DIR]
#
#   default       10 companies x 2,000 articles x 20,000 movements
#   --full        10 companies x 20,000 articles x 200,000 movements (about 1.1 GB of data folder)
#   --pause       seconds to wait after each fresh copy is flushed, before its side is timed (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

pause=5
source bench/common.sh
read_common_options "$@"
set -- "${rest[@]}"
while (($#)); do
  case "$1" in
    --pause) pause=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
find_build

if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/riapri-recarry.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
list=$(seq -s, 1 "$companies")

divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
fastest() { tr ' ' '\n' | grep . | sort -g | head -n 1; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Installation: $companies companies x $articles articles x $movements movements, $rounds round(s)"
"$generator" --drive-c "$work/generated" --companies "$list" --articles "$articles" --movements "$movements" \
  --documents $((movements / 200 + 3)) --due-dates $((movements / 100 + 8)) --older-years 2 >/dev/null

# Runs riapri with ARGS on DRIVE on DAY; leaves "seconds peak_kb" in $work/figures.
timed() {  # DRIVE DAY ARGS...
  local drive=$1 day=$2 status=0
  shift 2
  RIAPRI_DRIVE_C="$drive" RIAPRI_TODAY="$day" /usr/bin/time -f '%e %M' -o "$work/figures" \
    "$riapri" "$@" >"$work/output" 2>&1 </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "riapri $* ended with status $status:" >&2
    grep -v 'ipristino in corso articolo' "$work/output" | tail -n 20 >&2
    exit 1
  fi
}

# Late postings dated 31 December of the closing year, in every company.
post_late() {  # DATA-FOLDER
  local company
  for company in "$1"/esercizi/Azienda_*; do
    sqlite3 "$company/$closing/dati.mdb" "
      INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta)
        SELECT 900000 + rowid, '$closing-12-31 00:00:00', '01', 'C', 'ACQUISTO', CodArt, 3.5
          FROM ANAG_ART WHERE rowid % 100 = 7;
      INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta)
        SELECT 950000 + rowid, '$closing-12-31 00:00:00', '02', 'S', 'RETTIFICA', CodArt, -Giacenza2
          FROM ANAG_ART WHERE rowid % 200 = 11 AND Giacenza2 <> 0;
      INSERT INTO ANAG_ART (CodArt, DescrArt, CodIva, CostoStandard, CostoMedio, CostoUltimo)
        VALUES ('LATE0001', 'Articolo tardivo', '22', 1, 1, 1);
      INSERT INTO MOV_MAG (Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, TipoMov, CodArt, Qta)
        VALUES (999999, '$closing-12-31 00:00:00', '01', 'C', 'ACQUISTO', 'LATE0001', 12);"
  done
}

# Each company's opening movements must carry its closing stock of depots 1 and 2, nothing else.
check_carried() {  # DATA-FOLDER
  local company carried closed
  for company in "$1"/esercizi/Azienda_*; do
    carried=$(sqlite3 "$company/$opening/dati.mdb" "SELECT CodArt, Dep, Qta FROM MOV_MAG WHERE TipoMov = 'RIAPERTURA'
      AND DataMov = '$opening-01-01 00:00:00' AND Dep IN ('01', '02') ORDER BY 1, 2" | md5sum)
    closed=$(sqlite3 "$company/$closing/dati.mdb" "SELECT CodArt, '01', Giacenza1 FROM ANAG_ART WHERE Giacenza1 <> 0
      UNION ALL SELECT CodArt, '02', Giacenza2 FROM ANAG_ART WHERE Giacenza2 <> 0 ORDER BY 1, 2" | md5sum)
    [ "$carried" = "$closed" ] || { echo "$(basename "$company"): the opening movements differ from the closing stock" >&2; exit 1; }
  done
}

# The re-carry's starting point, made once: the opening, then the late postings.
cp -r "$work/generated" "$work/opened"
timed "$work/opened" "$opening-03-05" --unattended
data_of() { find "$1" -type d -iname dati -path '*Struvia*' -prune | head -n 1; }
post_late "$(data_of "$work/opened")"

# A fresh copy of installation FROM in $work/round, on disk, after the pause.
fresh() {  # FROM
  rm -rf "${work:?}/round"
  cp -r "$1" "$work/round"
  sync
  sleep "$pause"
}

run_times=""
recarry_times=""
run_peak=0
recarry_peak=0
time_run() {
  fresh "$work/generated"
  timed "$work/round" "$opening-03-05" --unattended
  read -r seconds peak <"$work/figures"
  run_times="$run_times $seconds"
  ((peak > run_peak)) && run_peak=$peak
  return 0
}
time_recarry() {
  fresh "$work/opened"
  timed "$work/round" "$opening-03-06" --recarry --yes
  read -r seconds peak <"$work/figures"
  recarry_times="$recarry_times $seconds"
  ((peak > recarry_peak)) && recarry_peak=$peak
  grep '^summary: quantities changed' "$work/output"
  check_carried "$(data_of "$work/round")"
}
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then
    time_run
    time_recarry
  else
    time_recarry
    time_run
  fi
  echo "round $round: run $(awk '{ print $NF }' <<<"$run_times") s, re-carry $(awk '{ print $NF }' <<<"$recarry_times") s"
done

printf '                       fastest   median (of %d rounds)\n' "$rounds"
printf 'riapri --unattended  %8.2f s %8.2f s, peak %.1f MB\n' "$(fastest <<<"$run_times")" \
  "$(median <<<"$run_times")" "$(divide "$run_peak" 1024)"
printf 'riapri --recarry     %8.2f s %8.2f s, peak %.1f MB\n' "$(fastest <<<"$recarry_times")" \
  "$(median <<<"$recarry_times")" "$(divide "$recarry_peak" 1024)"
printf 're-carry / run       %8.2f   %8.2f   (goal: at most 1)\n' \
  "$(divide "$(fastest <<<"$recarry_times")" "$(fastest <<<"$run_times")")" \
  "$(divide "$(median <<<"$recarry_times")" "$(median <<<"$run_times")")"
echo "Each company's opening movements carry its closing stock of depots 1 and 2."
