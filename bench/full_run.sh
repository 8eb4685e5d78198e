#!/usr/bin/env bash
# Full-run benchmark: the unattended run against a set-based reference script doing the same work.
#
# Generates an installation (make-installation: articles, movements, documents and due dates to
# scale, two older years per company), copies it three times, runs bench/reference_run.sh on one
# copy, `riapri --unattended` on another, and on the third only the copies a run must make anyway
# (the whole data folder, then each company's closing-year folder into its opening year, flushed);
# checks that the reference and the run leave the same stock figures, opening movements and
# counters, and prints the times (the fastest and the median of the rounds), the run against the
# reference and against the copies alone, and the run's peak memory (goal: under 200 MB). Then it
# times the run again on an installation with four times the movements. With --phases, where perl
# is installed, the run's console lines are stamped as they come and the time of each phase is
# printed: safety copy, new-year copies, per company closing-year recomputation, purge and
# counters, opening movements with the opening-year recomputation, and what follows the last
# company (the report).
#
#   bench/full_run.sh [--full] [--companies N] [--articles N] [--movements N] [--no-linearity]
#                     [--rounds N] [--phases] [--build DIR] [--work DIR]
#
#   default       10 companies x 2,000 articles x 20,000 movements (about a minute in all)
#   --full        10 companies x 20,000 articles x 200,000 movements (about 1.1 GB of data folder)
#   --rounds N    time each side N times, rotating which goes first
#   --phases      the run's time per phase, from its last round
#   --build DIR   the build folder holding riapri and make-installation (default: build)
#   --work DIR    where the installations go (default: a new folder under /tmp, removed at the end)
set -euo pipefail
cd "$(dirname "$0")/.."

linearity=1
phases=0
source bench/common.sh
read_common_options "$@"
set -- "${rest[@]}"
while (($#)); do
  case "$1" in
    --no-linearity) linearity=0 ;;
    --phases) phases=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
find_build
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

# Times the unattended run on a drive; leaves "seconds peak_kb" in $work/run-figures. With
# --phases its console lines go to $work/run-output stamped with the time they came.
time_run() {  # DRIVE
  local status=0
  if ((phases)) && command -v perl >/dev/null; then
    set +o pipefail
    RIAPRI_DRIVE_C="$1" RIAPRI_TODAY="$today" /usr/bin/time -f '%e %M' -o "$work/run-figures" \
      "$riapri" --unattended 2>&1 | perl -MTime::HiRes=time -ne 'printf "%.3f %s", time, $_' >"$work/run-output"
    status=${PIPESTATUS[0]}
    set -o pipefail
  else
    RIAPRI_DRIVE_C="$1" RIAPRI_TODAY="$today" /usr/bin/time -f '%e %M' -o "$work/run-figures" \
      "$riapri" --unattended >"$work/run-output" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "the run ended with status $status:" >&2
    grep -v 'progress: .*ipristino in corso articolo' "$work/run-output" | tail -n 20 >&2
    exit 1
  fi
}

# The time of each phase of a stamped run output: from the line that starts it to the line that
# starts the next one.
print_phases() {  # STAMPED-OUTPUT
  awk '
    function phase(text) {
      if (text ~ /^progress: BACKUP DI SICUREZZA/) return "safety copy"
      if (text ~ /^progress: CREAZIONE NUOVI ARCHIVI/) return "new-year copies"
      if (text ~ /^progress: RIPRISTINO MAGAZZINO AZIENDA N\./) return "closing-year recomputation"
      if (text ~ /^progress: STO INIZIALIZZANDO/) return "purge and counters"
      if (text ~ /^progress: STO CREANDO I MOVIMENTI/) return "opening movements and opening-year recomputation"
      if (text ~ /^message: Riapertura nuovo esercizio/) return "between companies"
      if (text ~ /^progress: RIAPERTURA ARCHIVI CONCLUSA/) return "report and end"
      return ""
    }
    {
      time = $1; text = substr($0, index($0, " ") + 1)
      if (NR == 1) { first = time; current = "start"; since = time }
      p = phase(text)
      if (p != "") { spent[current] += time - since; current = p; since = time; if (!(p in seen)) { seen[p] = 1; order[++n] = p } }
      last = time
    }
    END {
      spent[current] += last - since
      printf "  %-50s %8.2f s\n", "start (confirmation, installation, lock, log)", spent["start"]
      for (i = 1; i <= n; i++) printf "  %-50s %8.2f s\n", order[i], spent[order[i]]
      printf "  %-50s %8.2f s\n", "in all, as the lines came", last - first
    }' "$1"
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

# The copies a run makes whatever else it does, as plain cp: the whole data folder beside it, then
# each company's closing-year folder as its opening year, all flushed to disk.
time_copies() {
  fresh_copy copies
  local start data company
  data=$(find "$work/copies" -type d -iname dati -path '*Struvia*' -prune | head -n 1)
  start=$(now)
  cp -r "$data" "$(dirname "$data")/Copia_dati_$stamp"
  for company in "$data"/esercizi/Azienda_*; do
    cp -r "$company/$closing" "$company/$opening"
  done
  sync
  copies_seconds=$(seconds "$start" "$(now)")
  printf '  copies alone         %8.2f s\n' "$copies_seconds"
}

# The fastest and the median of a list of times.
fastest() { tr ' ' '\n' | grep . | sort -g | head -n 1; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Rounds rotate which side goes first, so that none always meets the machine as another left it.
reference_times=""
run_times=""
copies_times=""
best_peak=0
for ((round = 1; round <= rounds; round++)); do
  case $((round % 3)) in
    1) time_reference; time_riapri; time_copies ;;
    2) time_riapri; time_copies; time_reference ;;
    0) time_copies; time_reference; time_riapri ;;
  esac
  reference_times="$reference_times $reference_seconds"
  run_times="$run_times $run_seconds"
  copies_times="$copies_times $copies_seconds"
  ((peak_kb > best_peak)) && best_peak=$peak_kb
  # The reference and the run must leave the same figures.
  figures "$work/reference" >"$work/reference-figures"
  figures "$work/run" >"$work/run-figures-db"
  if ! cmp -s "$work/reference-figures" "$work/run-figures-db"; then
    echo "The run and the reference left different figures:" >&2
    diff "$work/reference-figures" "$work/run-figures-db" | head -n 20 >&2
    exit 1
  fi
done
best_reference=$(fastest <<<"$reference_times")
best_run=$(fastest <<<"$run_times")
best_copies=$(fastest <<<"$copies_times")
median_reference=$(median <<<"$reference_times")
median_run=$(median <<<"$run_times")
median_copies=$(median <<<"$copies_times")

echo "Same stock figures, opening movements and counters: $(grep -c . "$work/run-figures-db") lines compared"
printf '                     fastest   median (of %d rounds)\n' "$rounds"
printf 'reference script   %8.2f s %8.2f s\n' "$best_reference" "$median_reference"
printf 'riapri --unattended %7.2f s %8.2f s\n' "$best_run" "$median_run"
printf 'copies alone       %8.2f s %8.2f s\n' "$best_copies" "$median_copies"
printf 'run / reference    %8.2f   %8.2f   (medians: goal at most 0.5)\n' \
  "$(divide "$best_run" "$best_reference")" "$(divide "$median_run" "$median_reference")"
printf 'run / copies alone %8.2f   %8.2f   (medians: goal at most 2.5)\n' \
  "$(divide "$best_run" "$best_copies")" "$(divide "$median_run" "$median_copies")"
printf 'peak memory        %8.1f MB (goal: under 200 MB)\n' "$(divide "$best_peak" 1024)"
if ((phases)); then
  if command -v perl >/dev/null; then
    echo "Phases of the run's last round:"
    print_phases "$work/run-output"
  else
    echo "Phases: perl is not installed, so the run's lines cannot be stamped"
  fi
fi
run_seconds=$best_run

if ((linearity)); then
  rm -rf "$work/reference" "$work/run" "$work/copies" "$work/generated"
  generate "$work/four" $((movements * 4))
  sync
  time_run "$work/four"
  read -r four_seconds four_peak_kb <"$work/run-figures"
  printf '4x the movements   %8.2f s, %.2f times as long (goal: at most 4), peak %.1f MB\n' \
    "$four_seconds" "$(divide "$four_seconds" "$run_seconds")" "$(divide "$four_peak_kb" 1024)"
fi
