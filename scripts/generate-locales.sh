#!/usr/bin/env bash
# Generates the locales named (e.g. de_DE.UTF-8) that the system lacks; quick when all are
# there. The tests need one other than English to show that system messages stay English.
set -euo pipefail

missing=()
for l in "$@"; do
    # "locale -a" lists de_DE.UTF-8 as de_DE.utf8.
    listed="${l%%.*}.$(echo "${l#*.}" | tr -d '-' | tr '[:upper:]' '[:lower:]')"
    locale -a 2>/dev/null | grep -qx "$listed" || missing+=("$l")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for l in "${missing[@]}"; do
    line="$l ${l#*.}"
    if grep -q "^# *$line\$" /etc/locale.gen; then
        $sudo sed -i "s/^# *$line\$/$line/" /etc/locale.gen
    elif ! grep -qx "$line" /etc/locale.gen; then
        echo "$line" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
done
echo "Generating locales: ${missing[*]}"
$sudo locale-gen >/dev/null
