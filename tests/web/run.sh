#!/usr/bin/env bash
# The browser tests: the site served on localhost, Debian's chromium headless with its
# DevTools protocol on a free port, and browser_test.js driving it. Screenshots and the
# files the tests wrote go to ARTIFACTS (default: the site's folder's sibling test-artifacts/).
#
#   tests/web/run.sh SITE [TEST_NAME_PART]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "$1" && pwd)"
only="${2:-}"
artifacts="${ARTIFACTS:-$(dirname "$site")/test-artifacts}"
rm -rf "$artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free port for the site: the server is asked for port 0 and says which it got.
"$here/../../scripts/serve-web.py" "$site" 0 >"$work/server" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q localhost "$work/server" && break; sleep 0.1; done
url="$(grep -o 'http://localhost:[0-9]*/' "$work/server")"

# Service workers and Web Serial need a secure context: localhost is one.
chromium --headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --no-first-run --no-default-browser-check --disable-extensions --mute-audio \
    --user-data-dir="$work/profile" --remote-debugging-port=0 --window-size=1000,640 \
    about:blank >"$work/chromium" 2>&1 &
pids+=($!)
for _ in $(seq 300); do grep -q 'DevTools listening on' "$work/chromium" && break; sleep 0.1; done
devtools="$(grep -o 'ws://[^ ]*' "$work/chromium" | head -n1)"
[ -n "$devtools" ] || { cat "$work/chromium" >&2; echo "chromium did not start" >&2; exit 1; }

NODE_PATH=/usr/share/nodejs node "$here/browser_test.js" "$devtools" "$url" "$site" "$artifacts" "$only"
