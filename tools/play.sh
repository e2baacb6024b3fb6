#!/bin/sh
# Builds the game and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/bin/delvaro "$@"
