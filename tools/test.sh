#!/bin/sh
# Builds everything and runs every test: the whole suite in a normal build
# and again under the address and undefined-behaviour sanitizers, the window
# test under a virtual X server of its own, and a short run of every fuzz
# target.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
for preset in default asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# The built-in level pictures must be what their maps say.
python3 tools/levels/make_level_bmps.py --check

for preset in default asan; do
  echo "== tests: $preset"
  ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz smoke run"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for fuzzer in build/fuzz/bin/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  corpus="build/fuzz/corpus/$(basename "$fuzzer")"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/$(basename "$fuzzer")"
  [ -d "$seeds" ] || seeds=""
  ASAN_OPTIONS=detect_leaks=0 "$fuzzer" -max_total_time=30 -timeout=10 "$corpus" $seeds
done
echo "== all tests passed"
