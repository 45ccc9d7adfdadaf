#!/usr/bin/env bash
# One wine session for the Windows tests: a fresh prefix in the build tree and an X server of
# its own, started once and shared by every test program (CTest fixture), then removed.
#
#   wine_session.sh start DIR     create DIR/prefix (wineboot) and start Xvfb
#   wine_session.sh run DIR EXE…  run a Windows program in the session
#   wine_session.sh stop DIR      end wine and the X server, remove the prefix
#
# Every program runs with TZ=America/New_York, so the zone Windows reports (which wine takes
# from TZ) has daylight saving; tests that pin other zones use the Windows zone database.
# The X server has two screens joined by Xinerama (wine is told to read the monitors from
# Xinerama, as Xvfb's RandR knows one output only), so wine reports two monitors. There is no
# window manager: wine is told not to wait for one (its windows are unmanaged). Sound goes
# to ALSA's null device, so wine has one sound device to play to, even on a machine
# without a sound card.
set -euo pipefail
command="$1"
dir="$2"
shift 2
wine="${PELU_WINE:-/usr/lib/wine/wine64}"
wineserver="${PELU_WINESERVER:-/usr/lib/wine/wineserver}"
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TZ=America/New_York
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$dir/null-sound.conf"
# Whatever wine or its libraries cache (fonts) stays in the session folder too.
export XDG_CACHE_HOME="$dir/cache"

stop() {
  if [ -f "$dir/session.env" ]; then
    # shellcheck disable=SC1091
    . "$dir/session.env"
    [ -d "$WINEPREFIX" ] && DISPLAY="$display" timeout 20 "$wineserver" -k >/dev/null 2>&1 || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -f "$dir/session.env"
  fi
  rm -rf "$WINEPREFIX"
}

case "$command" in
  start)
    stop
    mkdir -p "$dir"
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$dir/null-sound.conf"
    # Xvfb picks a free display and writes its number to the descriptor.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" +xinerama -screen 0 1920x1080x24 -screen 1 1280x1024x24 -nolisten tcp \
      >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$fd" number || { echo "wine session: Xvfb did not start" >&2; kill "$xvfb_pid"; exit 1; }
    exec {fd}>&-
    printf 'display=:%s\nxvfb_pid=%s\n' "$number" "$xvfb_pid" >"$dir/session.env"
    DISPLAY=":$number" timeout 120 "$wine" wineboot --init >"$dir/wineboot.log" 2>&1 ||
      { echo "wine session: wineboot failed" >&2; tail -20 "$dir/wineboot.log" >&2; stop; exit 1; }
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n"UseXRandR"="N"\n' \
      >"$dir/x11-driver.reg"
    DISPLAY=":$number" timeout 60 "$wine" reg import "$dir/x11-driver.reg" >>"$dir/wineboot.log" 2>&1 ||
      { echo "wine session: cannot set the X11 driver up" >&2; stop; exit 1; }
    # The desktop process read the monitors at start-up: end this prefix's wine processes, so
    # the next program starts them again with the settings.
    DISPLAY=":$number" timeout 30 "$wineserver" -w -k >/dev/null 2>&1 || true
    ;;
  run)
    # shellcheck disable=SC1091
    . "$dir/session.env"
    DISPLAY="$display" exec timeout 240 "$wine" "$@"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: wine_session.sh start|run|stop DIR [EXE ARGS…]" >&2
    exit 2
    ;;
esac
