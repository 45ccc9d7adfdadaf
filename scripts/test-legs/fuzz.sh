#!/usr/bin/env bash
# Builds the fuzz targets with clang (sanitizers on) and runs each for a short, bounded time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$here/build-fuzz"
seconds="${PELU_FUZZ_SECONDS:-15}"
CXX=clang++ CC=clang cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELU_FUZZ=ON -DPELU_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)" >/dev/null
status=0
pids=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  ( "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 "$corpus" \
      >"$build/$name.log" 2>&1 && echo "fuzz: $name ok" ) || { echo "fuzz: $name FAILED"; tail -40 "$build/$name.log"; exit 1; } &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
