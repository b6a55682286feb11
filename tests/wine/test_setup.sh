#!/usr/bin/env bash
# The setup program as a Windows user meets it, in a fresh Wine prefix on the X server of
# DISPLAY: a silent install, the program started from its Start-menu shortcut and shown
# with Qt's Windows platform, closed (which writes Corvel.ini in the shortcut's working
# folder), veltrix-cli run on a program, .vtrx files registered to open with veltrix.exe,
# and a silent uninstall that leaves nothing behind but the user's own folder with
# Corvel.ini, and no registration.
#   test_setup.sh SETUP_EXE WORK_FOLDER
# The screenshot of the window is kept as WORK_FOLDER/veltrix-window.png.
set -euo pipefail
setup="$1" work="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X server (make test-windows runs this under xvfb-run)"; exit 77; }
for tool in xwininfo import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
server="$(command -v wineserver || echo /usr/lib/wine/wineserver64)"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Nothing of the build on the path: the installed programs must find all they load.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM

rm -rf "$work"
mkdir -p "$work"
"$wine" wineboot --init >/dev/null 2>&1
"$server" -w
# What Wine itself changes as it runs (its registry files, caches, temporary files).
files() {
    (cd "$WINEPREFIX" && find . \( -name '*.reg' -o -path '*/Temp*' -o -path '*/temp*' \
        -o -path './drive_c/windows*' -o -name '.update-timestamp' \) -prune -o -print | sort)
}
files >"$work/before"

echo "installing silently"
"$wine" "$setup" /S
"$server" -w
profile="$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local/Programs/Veltrix/.. 2>/dev/null |
    head -n1)"
[ -n "$profile" ] || fail "nothing installed under AppData\\Local\\Programs\\Veltrix"
installed="$(cd "$profile/Veltrix" && pwd)"
user="$(cd "$installed/../../../.." && pwd)"
for file in veltrix.exe veltrix-cli.exe Uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
    Qt6Network.dll platforms/qwindows.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [ -f "$installed/$file" ] || fail "the setup program installed no $file"
done
shortcut="$(find "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" -name 'Veltrix.lnk' | head -n1)"
[ -n "$shortcut" ] || fail "no Start menu shortcut"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrix' \
    /v UninstallString >/dev/null || fail "no entry in Add/Remove Programs"

# The value of a registry key's default entry, "" when there is none.
default_value() {
    "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
classes='HKCU\Software\Classes'
echo "checking the registration of .vtrx"
[ "$(default_value "$classes\.vtrx")" = "Veltrix.Program" ] ||
    fail ".vtrx is not registered to Veltrix.Program"
exe="$(default_value "$classes\Veltrix.Program\DefaultIcon")"
case "$exe" in *'\Veltrix\veltrix.exe,0') ;; *) fail "the type's icon is \"$exe\"" ;; esac
command="$(default_value "$classes\Veltrix.Program\shell\open\command")"
[ "$command" = "\"${exe%,0}\" \"%1\"" ] || fail "the type opens with \"$command\""
echo "  .vtrx opens with $command"

# The id of the window "Veltrix 3.0" once it is there; fails after a minute without one.
wait_for_window() {
    local id
    for _ in $(seq 1 120); do
        id="$(xwininfo -root -tree | grep -m1 '"Veltrix 3.0"' | awk '{print $1}' || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.5
    done
    return 1
}

echo "starting Veltrix from its shortcut"
"$wine" start /unix "$shortcut"
window="$(wait_for_window)" || fail "no window \"Veltrix 3.0\" appeared"
sleep 2 # let it paint
size="$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
import -window "$window" "$work/veltrix-window.png"
echo "window \"Veltrix 3.0\" shown, $size; screenshot: $work/veltrix-window.png"
read -r width height <<<"${size/x/ }"
[ "$width" -ge 722 ] && [ "$height" -ge 510 ] || fail "the window is $size, smaller than 722x510"

echo "closing it"
"$wine" taskkill /im veltrix.exe >/dev/null
timeout 60 "$server" -w || fail "Veltrix did not end after it was asked to close"
settings="$(find "$user/Documents/Veltrix" -name Corvel.ini 2>/dev/null | head -n1)"
[ -n "$settings" ] || fail "closing wrote no Corvel.ini in Documents\\Veltrix"

echo "running veltrix-cli"
printf '%s\r\n' "0x0105  A = 5" "              L1:" "0x4200  Print A" "0x2900  A = A - 1" \
    "0x2206  If A=B Goto L2:" "0x2001  Goto L1:" "              L2:" "0x4900  End" \
    >"$work/countdown.vtrx"
printed="$(cd "$work" && "$wine" "$installed/veltrix-cli.exe" run countdown.vtrx 2>/dev/null |
    tr -d '\r' | tr '\n' ' ')"
[ "$printed" = "5 4 3 2 1 " ] || fail "veltrix-cli run printed \"$printed\""

echo "uninstalling silently"
"$wine" "$installed/Uninstall.exe" /S
"$server" -w
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrix' \
    >/dev/null 2>&1 && fail "the Add/Remove Programs entry is still there"
for key in '.vtrx' 'Veltrix.Program'; do
    "$wine" reg query "$classes\\$key" >/dev/null 2>&1 && fail "$classes\\$key is still there"
done
# The user's folder stays with what the user made in it: Corvel.ini.
files | grep -v -F -x -e "./${settings#"$WINEPREFIX"/}" -e "./$(dirname "${settings#"$WINEPREFIX"/}")" \
    >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/left"; then
    cat "$work/left" >&2
    fail "the uninstaller left files behind"
fi
echo "PASS"
