#!/bin/sh
# Checks that every C++ file is laid out as .clang-format says, then builds
# everything and runs every test: the whole suite in a normal build and again
# under the address and undefined-behaviour sanitizers, the window test under
# a virtual X server of its own, and a short run of every fuzz target.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh

echo "== layout"
tools/format.sh --check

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
# Every target side by side, from its seeds (tools/fuzz.sh 600 for a long run).
tools/fuzz.sh 30
echo "== all tests passed"
