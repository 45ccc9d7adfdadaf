#!/usr/bin/env bash
# Runs the desktop main loop end to end without a window (real preference and history stores in
# a temporary folder, fakes for the window side, a scripted clock).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runner="$here/build/tools/pelu-headless-run"
if [ ! -x "$runner" ]; then
  cmake --build "$here/build" --target pelu-headless-run -j"$(nproc)" >/dev/null
fi
log="$(mktemp)"
if "$runner" >"$log" 2>&1; then
  tail -1 "$log"
else
  cat "$log"
  rm -f "$log"
  exit 1
fi
rm -f "$log"
