#!/usr/bin/env bash
# Runs a command beside the site served on localhost and Debian's chromium, headless, with
# its DevTools protocol on a free port: the command finds them in SITE_URL and DEVTOOLS.
#
#   tests/web/with_browser.sh FOLDER COMMAND...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
folder="$(cd "$1" && pwd)"
shift
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    # The browser's helper processes may still be writing into its profile for a moment.
    rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }
}
trap cleanup EXIT

# The server is asked for port 0 and says which it got; SERVED_LOG lists what it sent.
SERVED_LOG="$work/served"
VELTRIX_SERVED_LOG="$SERVED_LOG" "$here/../../scripts/serve-web.py" "$folder" 0 >"$work/server" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -qs localhost "$work/server" && break; sleep 0.1; done
SITE_URL="$(grep -o 'http://localhost:[0-9]*/' "$work/server")"

# Service workers and Web Serial need a secure context: localhost is one.
chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --no-first-run --no-default-browser-check --disable-extensions --mute-audio \
    --user-data-dir="$work/profile" --remote-debugging-port=0 --window-size=1000,640 \
    about:blank >"$work/chromium" 2>&1 &
pids+=($!)
for _ in $(seq 300); do grep -qs 'DevTools listening on' "$work/chromium" && break; sleep 0.1; done
DEVTOOLS="$(grep -o 'ws://[^ ]*' "$work/chromium" | head -n1)"
[ -n "$DEVTOOLS" ] || { cat "$work/chromium" >&2; echo "chromium did not start" >&2; exit 1; }

export SITE_URL DEVTOOLS SERVED_LOG NODE_PATH=/usr/share/nodejs
"$@"
