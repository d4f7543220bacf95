#!/usr/bin/env bash
# Starts the real program once under a virtual X server with a window manager:
# it must show its window, complete (or fail) its first navigation, close on a
# close request from the window manager, exit 0 and leave its stored files.
set -euo pipefail
program="$(realpath "$1")"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"

inner="$(mktemp)"
trap 'rm -rf "$folder" "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
exe="$1"
openbox >/dev/null 2>&1 &
sleep 1
now() { date +%s%3N; }
start=$(now)
"$exe" >"$(dirname "$exe")/output.log" 2>&1 &
pid=$!
wait_for() { # seconds, command...
    local limit=$(( $(now) + $1 * 1000 )); shift
    until "$@" >/dev/null 2>&1; do
        [ "$(now)" -lt "$limit" ] || return 1
        sleep 0.05
    done
}
window() { xdotool search --onlyvisible --pid "$pid" --name '.' | head -n 1; }
wait_for 60 test -n "$(window)" || { echo "smoke: the main window never appeared"; exit 1; }
id=$(window)
shown=$(( $(now) - start ))
title_changed() { [ "$(xdotool getwindowname "$id")" != "Pelmora-Main" ]; }
wait_for 60 title_changed || { echo "smoke: the first navigation never completed"; exit 1; }
completed=$(( $(now) - start ))
wmctrl -i -c "$id"
status=0
wait "$pid" || status=$?
echo "smoke: window shown after ${shown} ms, first navigation completed after ${completed} ms, exit code ${status}"
exit "$status"
INNER

xvfb-run -a -s "-screen 0 1600x1000x24" bash "$inner" "$folder/$(basename "$program")" || {
    echo "smoke: FAILED"; cat "$folder/output.log" 2>/dev/null | tail -n 20; exit 1; }

for file in data.ini oboegaki.txt okiniiri{1,2,3,4,5}/okini{0,1,2}.txt; do
    [ -f "$folder/$file" ] || { echo "smoke: FAILED: the close did not write $file"; exit 1; }
done
echo "smoke: passed"
