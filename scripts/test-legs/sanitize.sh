#!/usr/bin/env bash
# The whole test suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/; warnings are errors, as in the main build). Any report fails the leg, leaks
# included: scripts/test-legs/sanitize-leaks.supp names the only leaks let through, each inside
# a system library. PELU_ASAN_PROGRAMS may narrow the test programs to some layers, e.g.
# "core;base" (default: every program).
# PELU_JOBS sets the parallelism (default: every core); PELU_DISPLAY pins the Xvfb display
# number (default: the first free one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${PELU_ASAN_BUILD:-$here/build-asan}"
jobs="${PELU_JOBS:-$(nproc)}"
programs="${PELU_ASAN_PROGRAMS:-}"
display=(-a)
[ -n "${PELU_DISPLAY:-}" ] && display=(-n "$PELU_DISPLAY")
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
log="$build/build.log"
mkdir -p "$build"
build_start=$SECONDS
{ CXX=clang++ CC=clang cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELU_SANITIZE=ON -DPELU_WERROR=ON "-DPELU_TEST_PROGRAMS=$programs" "${launcher[@]}" &&
  cmake --build "$build" -j"$jobs"; } \
  >"$log" 2>&1 || { echo "sanitize leg: the build failed" >&2; tail -40 "$log" >&2; exit 1; }
echo "sanitize leg: the build took $((SECONDS - build_start)) s"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/scripts/test-legs/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# No OpenGL: the program draws with QPainter alone, and only Qt's own video-frame conversion
# would open a context. Mesa's driver is unloaded before the leak check runs, so what it leaks
# could be neither named nor suppressed.
export QT_XCB_GL_INTEGRATION=none
# These reach every test through the window tests' launcher (scripts/with_openbox.sh) and the
# program copies the end-to-end tests start.
cd "$build"
# Only the summary reaches the run's output; the full log stays in the build tree.
run_tests() {
  xvfb-run "${display[@]}" -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure -j "$jobs" --timeout 300 "$@" >>"$build/ctest.log" 2>&1
}
fail() {
  grep -E "tests passed|\(Failed\)|\(Timeout\)|\(Subprocess aborted\)|\*\*\*" "$build/ctest.log" >&2
  echo "sanitize leg: failed (log: $build/ctest.log)" >&2
  exit 1
}
: >"$build/ctest.log"
started=$SECONDS
if ! run_tests; then
  # The leak checker's own thread now and then crashes while it stops a program's threads at
  # exit ("Tracer caught signal"), which says nothing about the program. Only when every
  # failure is such a crash are the failed tests run once more.
  failed=$(grep -cE "^[[:space:]]+[0-9]+ - " "$build/ctest.log" || true)
  crashed=$(grep -c "LeakSanitizer has encountered a fatal error" "$build/ctest.log" || true)
  [ "$failed" -gt 0 ] && [ "$crashed" -ge "$failed" ] || fail
  echo "sanitize leg: the leak checker crashed in $failed test(s); running them again" >&2
  echo "== again" >>"$build/ctest.log"
  run_tests --rerun-failed || fail
fi
grep -E "tests passed" "$build/ctest.log" | tail -1
echo "sanitize leg: tests took $((SECONDS - started)) s"
