#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1920x1080) managed by openbox, so window tests
# see what a user's desktop does (frames, focus, activation) without touching the display other
# tests share. Exits 77 (skipped) when Xvfb or openbox is missing.
# With --bare the X server has no window manager: for tests that only need a display no other
# test clicks on (the end-to-end tests drive the X server's own pointer).
# Usage: scripts/with_openbox.sh [--bare] command [args...]
set -euo pipefail
bare=0
if [ "${1:-}" = "--bare" ]; then bare=1; shift; fi
command -v Xvfb >/dev/null || { echo "with_openbox: Xvfb missing" >&2; exit 77; }
[ "$bare" = 1 ] || command -v openbox >/dev/null || { echo "with_openbox: openbox missing" >&2; exit 77; }
tmp="$(mktemp -d)"
xvfb=""; wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "with_openbox: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"
unset WAYLAND_DISPLAY
if [ "$bare" = 0 ]; then
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wm=$!
  # Ready once openbox announces itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "with_openbox: openbox did not start" >&2; cat "$tmp/openbox.log" >&2; exit 1; }
  export PELU_WINDOW_MANAGER=openbox
fi
status=0
"$@" || status=$?
exit "$status"
