#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the build, the tests and the program need; does nothing when
# they are all present. Beyond the compilers and libraries (Qt's platform headers among them, for
# window frames in device pixels): the sound library and theme, a sound server to hear them and
# GNOME's sound settings (sound tests), weston with XWayland (Wayland session test), the desktop
# file and AppStream validators, and the Debian package tools CPack uses.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libgl-dev \
libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic clang libclang-rt-14-dev \
libcanberra-dev libglib2.0-dev libcanberra-pulse sound-theme-freedesktop pulseaudio pulseaudio-utils \
qt6-wayland weston xwayland x11-utils \
gsettings-desktop-schemas desktop-file-utils appstream dpkg-dev fakeroot file"
if [ "${1:-}" = "--screenshots" ]; then
  PACKAGES="$PACKAGES xvfb xauth imagemagick openbox"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing || {
  $SUDO apt-get update
  # shellcheck disable=SC2086
  $SUDO apt-get install -y --no-install-recommends $missing
}
