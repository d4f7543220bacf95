#!/usr/bin/env bash
# Starts the real program once under a virtual X server with a window manager:
# it must show its window, complete (or fail) its first navigation, close on a
# close request from the window manager, exit 0 and leave its stored files
# beside itself (a copy outside the installed place is portable), none in the
# user's data folder.
set -euo pipefail
program="$(realpath "$1")"
# A real X server with a window manager, not the offscreen platform of the tests.
export QT_QPA_PLATFORM=xcb
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"

inner="$(mktemp)"
trap 'rm -rf "$folder" "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
exe="$1"
home="$2"
openbox >/dev/null 2>&1 &
sleep 1
now() { date +%s%3N; }
start=$(now)
HOME="$home" "$exe" >"$(dirname "$exe")/output.log" 2>&1 &
pid=$!
wait_for() { # seconds, command...
    local limit=$(( $(now) + $1 * 1000 )); shift
    until "$@" >/dev/null 2>&1; do
        [ "$(now)" -lt "$limit" ] || return 1
        sleep 0.05
    done
}
window() { xdotool search --onlyvisible --pid "$pid" --name '.' | head -n 1; }
has_window() { [ -n "$(window)" ]; }
wait_for 60 has_window || { echo "smoke: the main window never appeared"; exit 1; }
id=$(window)
shown=$(( $(now) - start ))
title_changed() { [ "$(xdotool getwindowname "$id")" != "Pelmora-Main" ]; }
wait_for 60 title_changed || { echo "smoke: the first navigation never completed"; exit 1; }
completed=$(( $(now) - start ))
# The close request goes through the window manager, as the close box does.
running() { ps -o stat= -p "$pid" | grep -qv Z; } # an ended child stays a zombie until waited
ended() { ! running; }
wmctrl -i -c "$id"
wait_for 60 ended || { echo "smoke: the program did not end after a close request"; kill -9 "$pid"; exit 1; }
status=0
wait "$pid" || status=$?
echo "smoke: window shown after ${shown} ms, first navigation completed after ${completed} ms," \
    "exit code ${status} after a close request"
exit "$status"
INNER

mkdir "$folder/home"
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" bash "$inner" "$folder/$(basename "$program")" "$folder/home" || {
    echo "smoke: FAILED"; cat "$folder/output.log" 2>/dev/null | tail -n 20; exit 1; }

for file in data.ini oboegaki.txt okiniiri{1,2,3,4,5}/okini{0,1,2}.txt; do
    [ -f "$folder/$file" ] || { echo "smoke: FAILED: the close did not write $file"; exit 1; }
done
[ ! -e "$folder/home/.local/share/Pelmora/data.ini" ] ||
    { echo "smoke: FAILED: a copy outside the installed place wrote to the user's data folder"; exit 1; }
echo "smoke: passed"
