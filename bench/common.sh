# Shared by the benchmark scripts (sourced, not run): the options they all take and the build they use.

# The defaults: 10 companies x 2,000 articles x 20,000 movements, one round, the build in build/.
companies=10
articles=2000
movements=20000
rounds=1
build=build
work=""

# Reads --full, --companies N, --articles N, --movements N, --rounds N, --build DIR and --work DIR
# into the variables of those names (--full: 20,000 articles and 200,000 movements); every other
# argument is left, in order, in the array `rest`.
read_common_options() {
  rest=()
  while (($#)); do
    case "$1" in
      --full) articles=20000; movements=200000 ;;
      --companies) companies=$2; shift ;;
      --articles) articles=$2; shift ;;
      --movements) movements=$2; shift ;;
      --rounds) rounds=$2; shift ;;
      --build) build=$2; shift ;;
      --work) work=$2; shift ;;
      *) rest+=("$1") ;;
    esac
    shift
  done
}

# Sets riapri and generator (the build's programs) and closing and opening (its fixed years), or
# stops the benchmark saying what the build lacks.
find_build() {
  riapri="$build/src/app/riapri"
  generator="$build/tools/make-installation"
  [ -x "$riapri" ] && [ -x "$generator" ] || { echo "build riapri and make-installation in $build first" >&2; exit 2; }
  # The build's default closing year (a build whose year follows the calendar has 0 there).
  closing=$(sed -n 's/.*BuiltClosingYear = \([0-9][0-9]*\);.*/\1/p' "$build/generated/riapri/years.h")
  [ -n "$closing" ] && [ "$closing" != 0 ] || { echo "$build has no fixed closing year: configure it with one" >&2; exit 2; }
  opening=$((closing + 1))
}
