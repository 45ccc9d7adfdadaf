#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine (as root), then configures and builds.
# Usage: scripts/setup.sh [build-dir] [cmake options...]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift $(( $# > 0 ? 1 : 0 ))

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
  libqt6svg6 libqt6multimedia6 qt6-qpa-plugins libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libxss-dev libxtst-dev libxext-dev
  libwebp-dev  # scaled WebP decode of the cat sheets and landscape layers (Qt's reader cannot scale)
  xvfb xauth x11-utils x11-xserver-utils
  openbox  # a real window manager for the window tests (frames, focus, activation)
  clang libclang-rt-14-dev
  ffmpeg
  mingw-w64 g++-mingw-w64-x86-64-posix wine64
)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then echo "setup: run as root to install: ${missing[*]}" >&2; exit 1; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Nunito font (SIL Open Font License) comes from its registry package.
fontdir="$here/third_party/fonts/nunito"
if [ ! -f "$fontdir/.ok" ]; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent @fontsource/nunito@5 >/dev/null 2>&1 && tar xzf ./*.tgz) || true
  if [ -d "$tmp/package/files" ]; then
    mkdir -p "$fontdir"
    cp "$tmp"/package/files/nunito-latin-[0-9]*-normal.woff "$fontdir"/ 2>/dev/null || true
    cp "$tmp"/package/LICENSE "$fontdir"/LICENSE 2>/dev/null || true
    touch "$fontdir/.ok"
  else
    echo "setup: Nunito font unavailable, the system sans-serif is used" >&2
  fi
  rm -rf "$tmp"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
