#!/usr/bin/env bash
# Idle footprint of the program in the tray.
#
# Starts `<build>/pelu-pelu --hidden` under Xvfb with onboarding done, the disclaimer accepted
# and a configuration where nothing falls due (micro breaks every 1000 days, hourly and longer
# rests off), lets it settle, then measures over a window (60 s by default) the CPU time it
# used, as a percentage of one core, and its resident memory (peak and at the end).
# A bare X server has no system tray, and without one the program shows its window; the
# stand-in tray (<build>/bench/pelu-tray-stand-in) owns the tray selection so that the start
# really is hidden. PELU_IDLE_NO_TRAY=1 measures without it (the window then shows).
#
#   bench/idle_footprint.sh [build-dir] [seconds]
#
# PELU_IDLE_SETTLE (seconds before the window, default 10), PELU_IDLE_THREADS=1 (CPU time per
# thread), PELU_IDLE_KEEP=1 (keep the private home and the program's log) and PELU_PREFS_DIR
# (the application-support folder, when it is not the usual one) tune a run.
#
# Targets: under 0.05 % of one core and under 60 MiB resident. Exits 0 when both are met,
# 1 when a target is missed, 2 when the program cannot be measured.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
window="${2:-60}"
settle="${PELU_IDLE_SETTLE:-10}"
exe="$build/pelu-pelu"
[ -x "$exe" ] || { echo "idle_footprint: no program at $exe" >&2; exit 2; }

# Under a fresh X server unless one is given.
if [ -z "${DISPLAY:-}" ] && [ -z "${PELU_IDLE_UNDER_XVFB:-}" ]; then
  export PELU_IDLE_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$0" "$build" "$window"
fi

work="$(mktemp -d)"
pid=""
refpid=""
traypid=""
cleanup() {
  for p in "$pid" "$refpid" "$traypid"; do
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  if [ -n "${PELU_IDLE_KEEP:-}" ]; then
    echo "idle_footprint: kept $work" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# A private home: the preference file and the history land here, never in the user's own.
export HOME="$work/home"
export XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

now_ms="$(($(date +%s) * 1000))"
config='{"v":1,"microEverySec":86400000,"shortEverySec":null,"longEverySec":null}'
config_json="$(printf '%s' "$config" | sed 's/"/\\"/g')"
prefs="{\"pp.onboarded\":\"true\",\"pp.disclaimerAcceptedAt\":\"$now_ms\",\"pp.config.v1\":\"$config_json\"}"

# The application-support folder is <data>/<organisation>/<application>; PELU_PREFS_DIR
# overrides it. The file goes to every folder the program may use under the private home.
dirs=("${PELU_PREFS_DIR:-}" "$XDG_DATA_HOME/Pelu Pelu/Pelu Pelu" "$XDG_DATA_HOME/Pelu Pelu" "$XDG_DATA_HOME/pelu-pelu"
      "$XDG_DATA_HOME/Pelu Pelu/pelu-pelu")
for d in "${dirs[@]}"; do
  [ -n "$d" ] || continue
  mkdir -p "$d"
  printf '%s\n' "$prefs" > "$d/pelu_prefs.json"
done

ticks="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Nanoseconds on a CPU, summed over the live threads (finer than the clock ticks above).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
hwm_kib() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

# The reference, measured over the same window so that both see the same machine: a Qt program
# that only holds a hidden window and wakes once a second (what the program cannot go below).
reference="$build/bench/pelu-idle-reference"

run() {
  local tray="$build/bench/pelu-tray-stand-in"
  if [ -x "$tray" ] && [ -z "${PELU_IDLE_NO_TRAY:-}" ]; then
    "$tray" >"$work/tray.log" 2>&1 &
    traypid=$!
    for ((i = 0; i < 50; ++i)); do grep -q ready "$work/tray.log" 2>/dev/null && break; sleep 0.1; done
  fi
  "$exe" --hidden >"$work/program.log" 2>&1 &
  pid=$!
  if [ -x "$reference" ]; then
    "$reference" >/dev/null 2>&1 &
    refpid=$!
  fi
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "idle_footprint: the program exited early" >&2; cat "$work/program.log" >&2; exit 2; }
  if grep -q "the window is shown" "$work/program.log"; then echo "start         the window is shown (no tray)"; else echo "start         hidden in the tray"; fi
  local t0 c0 n0 t1 c1 n1 peak=0 r
  t0="$(date +%s.%N)"
  c0="$(cpu_ticks "$pid")"
  n0="$(cpu_ns "$pid")"
  local r0="" r1=""
  [ -n "$refpid" ] && r0="$(cpu_ns "$refpid")"
  for ((i = 0; i < window; ++i)); do
    sleep 1
    r="$(rss_kib "$pid")"
    [ "$r" -gt "$peak" ] && peak="$r"
  done
  c1="$(cpu_ticks "$pid")"
  n1="$(cpu_ns "$pid")"
  [ -n "$refpid" ] && r1="$(cpu_ns "$refpid")"
  t1="$(date +%s.%N)"
  local end hwm
  end="$(rss_kib "$pid")"
  hwm="$(hwm_kib "$pid")"
  # CPU per thread over the whole run, for finding who wakes up.
  if [ -n "${PELU_IDLE_THREADS:-}" ]; then
    for t in /proc/"$pid"/task/*; do
      awk -v hz="$ticks" '{ printf "thread %-8s %-20s %.2f s\n", $1, $2, ($14 + $15) / hz }' "$t/stat"
    done
  fi
  awk -v n0="$n0" -v n1="$n1" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v peak="$peak" -v end="$end" -v hwm="$hwm" -v r0="$r0" -v r1="$r1" '
    BEGIN {
      wall = t1 - t0;
      cpu = (n1 - n0) / 1e9;
      if (n1 <= 0) cpu = (c1 - c0) / hz;  # no scheduler statistics: clock ticks
      pct = 100 * cpu / wall;
      printf "window        %.1f s\n", wall;
      printf "cpu           %.4f s  (%.4f %% of one core; target < 0.05 %%); clock ticks: %.2f s\n", cpu, pct,
             (c1 - c0) / hz;
      if (r1 != "" && r1 > 0)
        printf "reference     %.4f %% of one core (a Qt program that only wakes once a second, same window)\n",
               100 * (r1 - r0) / 1e9 / wall;
      printf "rss           %.1f MiB at the end, %.1f MiB peak in the window, %.1f MiB high-water mark (target < 60 MiB)\n",
             end / 1024, peak / 1024, hwm / 1024;
      exit (pct < 0.05 && peak / 1024 < 60) ? 0 : 1;
    }'
}

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
run
