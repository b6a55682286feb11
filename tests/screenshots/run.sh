#!/usr/bin/env bash
# make screenshots: the veltrix program of BUILD plays the first lesson on a virtual X server,
# driven by the preloaded lesson_driver, and leaves its pictures in OUT. It starts in a fresh
# folder whose settings name "COM4:", the fake board; the program file it saves there must be
# examples/blink.vtrx.
#   tests/screenshots/run.sh BUILD OUT
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
work=$(mktemp -d /tmp/veltrix-screenshots-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'COM4:\r\nPico\r\n' > "$work/Corvel.ini"

# The pictures depend on nothing of the desktop of the machine: no platform theme, no style
# or scaling from the environment.
(cd "$work" && env -u QT_STYLE_OVERRIDE -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
    -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION \
    QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_ENABLE_HIGHDPI_SCALING=0 LANG=C.UTF-8 \
    LD_PRELOAD="$build/tests/screenshots/liblesson_driver.so" VELTRIX_SCREENSHOTS="$out" \
    XDG_DATA_HOME="$work/data" \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -dpi 96 -nolisten tcp" \
    "$build/ui/veltrix" > "$work/output.log" 2>&1) || {
    cat "$work/output.log" >&2
    echo "make screenshots: the lesson did not finish" >&2
    exit 1
}
if ! cmp -s "$work/blink.vtrx" examples/blink.vtrx; then
    echo "make screenshots: the lesson saved another program than examples/blink.vtrx:" >&2
    cat -A "$work/blink.vtrx" >&2
    exit 1
fi
ls "$out"/*.png
