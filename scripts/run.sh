#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (arguments are passed on).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build"
"$here/scripts/setup.sh" "$build"
if [ -x "$build/pelu-pelu" ]; then
  exec "$build/pelu-pelu" "$@"
fi
exec "$build/pelu-scenario" "$@"
