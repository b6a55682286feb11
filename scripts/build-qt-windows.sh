#!/usr/bin/env bash
# Qt for Windows: scripts/build-qt.sh with the target named.
exec "$(dirname "$0")/build-qt.sh" windows "$@"
