#!/usr/bin/env bash
# Runs one Windows test program under wine64, in a fresh temporary prefix, on its own X server.
set -euo pipefail
exe="$1"
shift
wine="${PELU_WINE:-/usr/lib/wine/wine64}"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/pelu-wine.XXXXXX")"
cleanup() {
  WINEPREFIX="$prefix" timeout 20 /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start creates the prefix; budget for it, then run the tests.
timeout 180 xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  bash -c '"$0" wineboot --init >/dev/null 2>&1; "$0" "$@"' "$wine" "$exe" "$@"
