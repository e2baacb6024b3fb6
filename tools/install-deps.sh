#!/bin/sh
# Installs the Debian 12 packages Delvaro needs to build, run and test, if
# any are missing. Runs apt-get as root, or through sudo for a normal user.
set -eu

packages="
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev libxkbcommon-dev libturbojpeg0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libxcb1-dev xvfb xauth xdotool x11-utils fonts-dejavu-core
  pulseaudio pulseaudio-utils weston qt6-wayland
  dpkg-dev file lintian desktop-file-utils appstream
  python3
"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
else
  as_root="sudo"
fi
echo "Installing:$missing"
$as_root apt-get update -qq
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
