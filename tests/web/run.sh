#!/usr/bin/env bash
# The browser tests against the site in SITE. Screenshots and the files the tests wrote go
# to ARTIFACTS (default: test-artifacts/ beside the site).
#
#   tests/web/run.sh SITE [TEST_NAME_PART]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "$1" && pwd)"
artifacts="${ARTIFACTS:-$(dirname "$site")/test-artifacts}"
rm -rf "$artifacts"
mkdir -p "$artifacts"
"$here/with_browser.sh" "$site" sh -c 'node "$1" "$DEVTOOLS" "$SITE_URL" "$2" "$3" "$4"' sh \
    "$here/browser_test.js" "$site" "$artifacts" "${2:-}"
