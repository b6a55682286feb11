#!/usr/bin/env bash
# The browser figures: the site of the web build in BUILD beside the reference page, both
# served on localhost, measured in Debian's chromium, headless.
#
#   bench/web/run.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
qt="$("$here/../../scripts/build-qt.sh" wasm)"
EMSDK="$qt/emsdk" EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs \
    cmake --build "$build" --target qt_reference qt_reference_compressed >/dev/null
served="$(mktemp -d)"
trap 'rm -rf "$served"' EXIT
cp -r "$build/site/." "$served/"
mkdir "$served/reference"
cp "$build"/bench/web/qt_reference.{html,js,wasm} "$build"/bench/web/qtloader.js "$served/reference/"
# The same page beside its brotli copies, which the server sends as it sends the site's.
cp -r "$served/reference" "$served/reference-brotli"
cp "$build"/bench/web/qt_reference.{js,wasm}.br "$served/reference-brotli/"
"$here/../../tests/web/with_browser.sh" "$served" sh -c \
    'node "$1" "$DEVTOOLS" "$SITE_URL" "$2" "$2"' sh "$here/bench_web.js" "$served"
