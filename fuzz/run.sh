#!/usr/bin/env bash
# Runs one fuzz target over its seeds, then on new inputs:
#   fuzz/run.sh <build>/fuzz/fuzz_<name> [--runs N | --seconds S] [--work DIR] [--timeout S] [-- libFuzzer options]
# --runs N     a regression check: seed 1 and N new inputs (what CTest runs)
# --seconds S  as long as that, e.g. an hour by hand (--runs 10000000 also stops it)
# New inputs worth keeping and any crash go to the work folder (default: beside the binary,
# work/<name>), never into the seeds of fuzz/corpus/<name>. An input slower than 1 s is kept
# there as slow-unit-…; one slower than --timeout seconds (default 1) stops the run as a hang.
# On a busy machine give a larger --timeout and run the slow units again alone.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
binary=$1
shift
name=$(basename "$binary")
name=${name#fuzz_}
runs="" seconds="" timeout=1
work="$(dirname "$binary")/work/$name"
while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --timeout) timeout=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

# Reports name functions and lines with the symbolizer of the compiler that built the target.
[[ -x /usr/lib/llvm-15/bin/llvm-symbolizer ]] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-15/bin/llvm-symbolizer}
options=(-timeout="$timeout" -report_slow_units=1 -print_final_stats=1 -artifact_prefix="$work/")
[[ -f "$here/dict/$name.dict" ]] && options+=(-dict="$here/dict/$name.dict")
if [[ -n "$runs" && -z "$seconds" ]]; then
  # A regression check starts from the seeds alone, so each run does the same.
  rm -rf "$work"
  options+=(-seed=1 -runs="$runs")
else
  [[ -n "$runs" ]] && options+=(-runs="$runs")
  [[ -n "$seconds" ]] && options+=(-max_total_time="$seconds")
fi
mkdir -p "$work/corpus"
exec "$binary" "${options[@]}" "$@" "$work/corpus" "$here/corpus/$name"
