#!/usr/bin/env bash
# The unit and end-to-end tests built with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, only the test programs this leg runs). Any report fails the leg. Tests that measure
# real time (label "timing") are left to the main run: the sanitizers slow every step several times.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PELU_ASAN_BUILD:-$here/build-asan}"
programs="core;base;data;app;e2e"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
log="$build/build.log"
mkdir -p "$build"
{ CXX=clang++ CC=clang cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELU_SANITIZE=ON "-DPELU_TEST_PROGRAMS=$programs" "${launcher[@]}" &&
  cmake --build "$build" -j"$(nproc)" --target core_tests base_tests data_tests app_tests e2e_tests pelu-pelu; } \
  >"$log" 2>&1 || { echo "sanitize leg: the build failed" >&2; tail -40 "$log" >&2; exit 1; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize-leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure -j "$(nproc)" --timeout 300 -E '^layer_guard$' -LE timing
