#!/usr/bin/env bash
# The Windows build as far as this machine takes it (no Qt for Windows here): cross-builds the
# core, the native layer's Win32 binding and every Windows-only source that needs no Qt with
# mingw-w64, and runs their tests under wine (CTest label "wine") in one session: a fresh
# prefix inside the build tree and an X server of its own, with TZ=America/New_York
# (cmake/win_cross/wine_session.sh). Time-bounded; nothing is kept outside the build tree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PELU_WIN_BUILD:-$here/build-win}"
for tool in x86_64-w64-mingw32-g++-posix /usr/lib/wine/wine64 /usr/lib/wine/wineserver Xvfb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "wine leg: $tool missing (run scripts/setup.sh)" >&2; exit 1; }
done
mkdir -p "$build"
log="$build/build.log"
{ cmake -S "$here/cmake/win_cross" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" &&
  timeout 900 cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"; } >"$log" 2>&1 ||
  { echo "wine leg: the Windows build failed" >&2; tail -40 "$log" >&2; exit 1; }
cd "$build"
# The session ends with the tests; should ctest itself be stopped, end it here.
trap '"$here/cmake/win_cross/wine_session.sh" stop "$build/wine-session" >/dev/null 2>&1 || true' EXIT
timeout 400 ctest -L wine --output-on-failure --timeout 300
