#!/usr/bin/env bash
# Full-run benchmark: the unattended run against a set-based reference script doing the same work.
#
# Generates an installation (make-installation: articles, movements, documents and due dates to
# scale, two older years per company), copies it twice, runs bench/reference_run.sh on one copy
# and `riapri --unattended` on the other, checks that both leave the same stock figures, opening
# movements and counters, and prints both times, their ratio (goal: at most 1.0) and the run's
# peak memory (goal: under 200 MB). Then it times the run again on an installation with four
# times the movements (goal: at most 4.4 times as long).
#
#   bench/full_run.sh [--full] [--companies N] [--articles N] [--movements N] [--no-linearity]
#                     [--rounds N] [--build DIR] [--work DIR]
#
#   default       10 companies x 2,000 articles x 20,000 movements (about a minute in all)
#   --full        10 companies x 20,000 articles x 200,000 movements (about 1.1 GB of data folder)
#   --rounds N    time each side N times, alternating which goes first; the fastest are compared
#   --build DIR   the build folder holding riapri and make-installation (default: build)
#   --work DIR    where the installations go (default: a new folder under /tmp, removed at the end)
set -euo pipefail
cd "$(dirname "$0")/.."

companies=10
articles=2000
movements=20000
linearity=1
rounds=1
build=build
work=""
while (($#)); do
  case "$1" in
    --full) articles=20000; movements=200000 ;;
    --companies) companies=$2; shift ;;
    --articles) articles=$2; shift ;;
    --movements) movements=$2; shift ;;
    --no-linearity) linearity=0 ;;
    --rounds) rounds=$2; shift ;;
    --build) build=$2; shift ;;
    --work) work=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

riapri="$build/src/app/riapri"
generator="$build/tools/make-installation"
[ -x "$riapri" ] && [ -x "$generator" ] || { echo "build riapri and make-installation in $build first" >&2; exit 2; }
# The build's default closing year (a build whose year follows the calendar has 0 there).
closing=$(sed -n 's/.*BuiltClosingYear = \([0-9][0-9]*\);.*/\1/p' "$build/generated/riapri/years.h")
[ -n "$closing" ] && [ "$closing" != 0 ] || { echo "$build has no fixed closing year: configure it with one" >&2; exit 2; }
opening=$((closing + 1))
today="$opening-03-05"
stamp="0503$opening"

if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/riapri-full-run.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
list=$(seq -s, 1 "$companies")
documents=$((movements / 200 + 3))
due_dates=$((movements / 100 + 8))

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

generate() {  # DRIVE MOVEMENTS
  "$generator" --drive-c "$1" --companies "$list" --articles "$articles" --movements "$2" \
    --documents "$documents" --due-dates "$due_dates" --older-years 2 >/dev/null
}

# Times the unattended run on a drive; leaves "seconds peak_kb" in $work/run-figures.
time_run() {  # DRIVE
  local status=0
  RIAPRI_DRIVE_C="$1" RIAPRI_TODAY="$today" /usr/bin/time -f '%e %M' -o "$work/run-figures" \
    "$riapri" --unattended >"$work/run-output" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the run ended with status $status:" >&2
    grep -v '^progress: ripristino' "$work/run-output" | tail -n 20 >&2
    exit 1
  fi
}

# What both must leave alike: every article's stock in both years, the opening movements (times
# of day aside), the counters and what the purge left.
figures() {  # DRIVE
  local data company
  data=$(find "$1" -type d -iname dati -path '*Struvia*' -prune | head -n 1)
  for company in "$data"/esercizi/Azienda_*; do
    echo "== $(basename "$company")"
    sqlite3 "$company/$closing/dati.mdb" "SELECT CodArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5 FROM ANAG_ART ORDER BY rowid"
    sqlite3 "$company/$opening/dati.mdb" \
      "SELECT CodArt, Giacenza1, Giacenza2, Giacenza3, Giacenza4, Giacenza5 FROM ANAG_ART ORDER BY rowid;
       SELECT Progr_Mov_Mag, DataMov, Dep, Carico_Scarico, DescrMov, TipoMov, CodCliFor, TipoCliFor, TipoDoc, DataDoc,
              NumDoc, CodArt, CodIva, CostoMedio, CostoUltimo, CostoStandard, Qta, Prezzo, Note
         FROM MOV_MAG ORDER BY Progr_Mov_Mag;
       SELECT * FROM CONTATORI;
       SELECT count(*) FROM SCADENZIARIO; SELECT count(*) FROM MOV_PROVV; SELECT count(*) FROM MOV_TRASP;
       SELECT count(*) FROM T_FATTURE; SELECT count(*) FROM C_FATTURE; SELECT count(*) FROM T_SPESE;"
  done
}

echo "Installation: $companies companies x $articles articles x $movements movements" \
     "($documents documents per reason, $due_dates due dates, 2 older years each), $rounds round(s)"
start=$(now)
generate "$work/generated" "$movements"
echo "  generated in $(seconds "$start" "$(now)") s; data folder $(du -sh "$work/generated" | cut -f1)"

# A fresh copy of the generated installation for one side, with nothing left to flush from the
# copying: neither side pays for it.
fresh_copy() {  # NAME
  rm -rf "${work:?}/$1"
  cp -r "$work/generated" "$work/$1"
  sync
}

time_reference() {
  fresh_copy reference
  local start
  start=$(now)
  bench/reference_run.sh "$work/reference/Program Files (x86)/Terval/Struvia" "$stamp" "$closing"
  reference_seconds=$(seconds "$start" "$(now)")
  printf '  reference script     %8.2f s\n' "$reference_seconds"
}

time_riapri() {
  fresh_copy run
  time_run "$work/run"
  read -r run_seconds peak_kb <"$work/run-figures"
  printf '  riapri --unattended  %8.2f s, peak %.1f MB\n' "$run_seconds" "$(divide "$peak_kb" 1024)"
}

# Rounds alternate which side goes first, so that neither always meets the machine as the other
# left it; the fastest time of each side is compared.
best_reference=""
best_run=""
best_peak=0
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then time_reference; time_riapri; else time_riapri; time_reference; fi
  if [ -z "$best_reference" ] || awk -v a="$reference_seconds" -v b="$best_reference" 'BEGIN { exit !(a < b) }'; then
    best_reference=$reference_seconds
  fi
  if [ -z "$best_run" ] || awk -v a="$run_seconds" -v b="$best_run" 'BEGIN { exit !(a < b) }'; then
    best_run=$run_seconds
  fi
  ((peak_kb > best_peak)) && best_peak=$peak_kb
  # Both sides of the round must leave the same figures.
  figures "$work/reference" >"$work/reference-figures"
  figures "$work/run" >"$work/run-figures-db"
  if ! cmp -s "$work/reference-figures" "$work/run-figures-db"; then
    echo "The run and the reference left different figures:" >&2
    diff "$work/reference-figures" "$work/run-figures-db" | head -n 20 >&2
    exit 1
  fi
done

echo "Same stock figures, opening movements and counters: $(grep -c . "$work/run-figures-db") lines compared"
printf 'reference script   %8.2f s\n' "$best_reference"
printf 'riapri --unattended %7.2f s\n' "$best_run"
printf 'ratio              %8.2f   (goal: at most 1.0)\n' "$(divide "$best_run" "$best_reference")"
printf 'peak memory        %8.1f MB (goal: under 200 MB)\n' "$(divide "$best_peak" 1024)"
run_seconds=$best_run

if ((linearity)); then
  rm -rf "$work/reference" "$work/run" "$work/generated"
  generate "$work/four" $((movements * 4))
  sync
  time_run "$work/four"
  read -r four_seconds four_peak_kb <"$work/run-figures"
  printf '4x the movements   %8.2f s, %.2f times as long (goal: at most 4.4), peak %.1f MB\n' \
    "$four_seconds" "$(divide "$four_seconds" "$run_seconds")" "$(divide "$four_peak_kb" 1024)"
fi
