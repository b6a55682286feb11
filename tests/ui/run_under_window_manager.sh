#!/bin/sh
# Runs a test program on a virtual X server (VELTRIX_SCREEN, 1280x1024 unless set) under the
# openbox window manager, which puts frames on the windows and places them as a desktop does.
# Exits 77 (skipped) when Xvfb or openbox is not installed.
set -eu
for tool in xvfb-run Xvfb openbox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# openbox and the program write their settings and caches here, not into the user's.
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

status=0
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 ${VELTRIX_SCREEN:-1280x1024}x24" sh -c '
    ready="$HOME/openbox-ready"
    openbox --startup "touch $ready" >/dev/null 2>&1 &
    wm=$!
    tries=0
    while [ ! -e "$ready" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ]; then
            echo "openbox did not start"
            kill "$wm" 2>/dev/null
            exit 1
        fi
        sleep 0.05
    done
    status=0
    "$@" || status=$?
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null || true
    exit "$status"
' sh "$@" || status=$?
exit "$status"
