#!/bin/sh
# Runs every fuzz target side by side for SECONDS seconds, each on its own
# corpus (build/fuzz/corpus/<target>, grown from fuzz/seeds/<target>), and
# prints how many inputs each one ran and how many a second. An input that
# crashes a target, trips a sanitizer or hangs is kept in
# build/fuzz/findings/ and makes the exit status 1.
#
#   tools/fuzz.sh SECONDS                  builds with the fuzz preset first
#   FUZZ_BUILD=DIR tools/fuzz.sh SECONDS   a build folder configured like it
set -eu
cd "$(dirname "$0")/.."
if [ $# -ne 1 ] || ! [ "$1" -gt 0 ] 2>/dev/null; then
  echo "usage: tools/fuzz.sh SECONDS" >&2
  exit 2
fi
seconds=$1
if [ -n "${FUZZ_BUILD:-}" ]; then
  build=$FUZZ_BUILD
else
  build=build/fuzz
  cmake --preset fuzz >/dev/null
fi
cmake --build "$build" -j "$(nproc)"

logs="$build/fuzz-logs"
findings="$build/findings"
mkdir -p "$logs" "$findings"
started=""
for fuzzer in "$build"/bin/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$name"
  [ -d "$seeds" ] || seeds=""
  # Each target keeps one game between its inputs on purpose, which a leak
  # check after every input would take for a leak; the sanitizer test run
  # checks for leaks instead.
  ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" $seeds \
    >"$logs/$name.log" 2>&1 &
  started="$started $!:$name"
done
[ -n "$started" ] || { echo "no fuzz targets in $build/bin" >&2; exit 1; }

status=0
for entry in $started; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    result="no finding"
  else
    result="FINDING: see $logs/$name.log"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log")
  printf '%-20s %10s runs %8s execs/s   %s\n' "$name" "${runs:-?}" "${rate:-?}" "$result"
done
exit $status
