#!/bin/sh
# The game as it is installed: `cmake --install` puts exactly the game's
# files in place; the Debian package passes lintian, its desktop entry and
# metainfo validate cleanly, and unpacked into a scratch root the game runs
# from there and saves into the player's data folder.
#
#   check_package.sh BUILD_DIR INSTALLED_GAME_TEST
set -eu
build=$1
installed_game_test=$2
app_id=io.github.delvaro.Delvaro

for tool in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Validators print notes without failing on them; any line at all that is
# not a success or a pedantic remark counts as a fault here.
clean() {
  what=$1; shift
  out=$("$@" 2>&1) || { printf '%s\n' "$out"; echo "FAIL: $what" >&2; exit 1; }
  faults=$(printf '%s\n' "$out" | grep -Ev '^(|✔ Validation was successful.*|P: .*)$' || true)
  if [ -n "$faults" ]; then
    printf '%s\n' "$faults"
    echo "FAIL: $what" >&2
    exit 1
  fi
}

echo "== cmake --install"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
(cd "$scratch/prefix" && find . -type f | sort) >"$scratch/installed"
cat >"$scratch/expected" <<LIST
./bin/delvaro
./bin/delvaro-editor
./bin/delvaro-levelview
./share/applications/$app_id.Editor.desktop
./share/applications/$app_id.desktop
./share/doc/delvaro/LICENSE
./share/icons/hicolor/128x128/apps/$app_id.png
./share/icons/hicolor/16x16/apps/$app_id.png
./share/icons/hicolor/22x22/apps/$app_id.png
./share/icons/hicolor/24x24/apps/$app_id.png
./share/icons/hicolor/256x256/apps/$app_id.png
./share/icons/hicolor/32x32/apps/$app_id.png
./share/icons/hicolor/48x48/apps/$app_id.png
./share/icons/hicolor/64x64/apps/$app_id.png
./share/man/man6/delvaro-editor.6.gz
./share/man/man6/delvaro-levelview.6.gz
./share/man/man6/delvaro.6.gz
./share/metainfo/$app_id.metainfo.xml
LIST
diff -u "$scratch/expected" "$scratch/installed" ||
  { echo "FAIL: cmake --install put other files in place" >&2; exit 1; }

echo "== command line of the installed game"
game="$scratch/prefix/bin/delvaro"
[ "$("$game" --version)" = "delvaro $(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
  "$scratch/prefix/share/metainfo/$app_id.metainfo.xml")" ] ||
  { echo "FAIL: --version is not the release in the metainfo" >&2; exit 1; }
"$game" --help | grep -q -- '--version' || { echo "FAIL: --help" >&2; exit 1; }
status=0
"$game" --no-such-thing 2>"$scratch/refused" || status=$?
[ "$status" -eq 2 ] && [ "$(wc -l <"$scratch/refused")" -eq 1 ] ||
  { echo "FAIL: a wrong argument gave exit $status and: $(cat "$scratch/refused")" >&2; exit 1; }

echo "== Debian package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb -f "$deb" Section | grep -qx games || { echo "FAIL: section" >&2; exit 1; }
status=0
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian" || true
[ "$status" -eq 0 ] || { echo "FAIL: lintian reports an error" >&2; exit 1; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
clean desktop-file-validate desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
clean desktop-file-validate desktop-file-validate "$root/usr/share/applications/$app_id.Editor.desktop"
clean "appstreamcli validate" appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

echo "== the unpacked game"
DELVARO_INSTALLED_ROOT="$root" "$installed_game_test"
echo "== installed game: all checks passed"
