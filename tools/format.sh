#!/bin/sh
# The layout of the C++ files, as .clang-format says.
#   tools/format.sh               lays out every C++ file in place
#   tools/format.sh --check       names the files laid out otherwise and the
#                                 command that fixes them; fails if there are any
#   tools/format.sh --check-staged  the same for the C++ files staged for a
#                                 commit, as they are staged (the pre-commit hook)
# The build's targets `format` and `check-format` run the first two.
set -eu
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}

all_files() {
  find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) | sort
}

report() {
  if [ -n "$1" ]; then
    echo "not laid out as .clang-format says:$1" >&2
    echo "fix with: $clang_format -i$1" >&2
    exit 1
  fi
}

case "${1-}" in
  "")
    # shellcheck disable=SC2046  # the paths hold no spaces
    "$clang_format" -i $(all_files)
    ;;
  --check)
    unformatted=""
    for file in $(all_files); do
      "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted="$unformatted $file"
    done
    report "$unformatted"
    ;;
  --check-staged)
    unformatted=""
    for file in $(git diff --cached --name-only --diff-filter=ACMR -- '*.cpp' '*.h'); do
      git show ":$file" | "$clang_format" --dry-run --Werror --assume-filename="$file" \
        >/dev/null 2>&1 || unformatted="$unformatted $file"
    done
    report "$unformatted"
    ;;
  *)
    echo "usage: tools/format.sh [--check | --check-staged]" >&2
    exit 2
    ;;
esac
