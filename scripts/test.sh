#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the last lines are CTest's summary).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
# Warnings fail the build here.
"$here/scripts/setup.sh" "$build" -DPELU_WERROR=ON
jobs="$(nproc)"
# Extra legs first (fuzzing, the Windows build under wine), so the run ends with the main summary.
for leg in "$here"/scripts/test-legs/*.sh; do
  [ -e "$leg" ] || continue
  echo "== $(basename "$leg")"
  bash "$leg"
done
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure -j "$jobs" --timeout 300
