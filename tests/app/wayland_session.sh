#!/usr/bin/env bash
# The real program in a Wayland session that also offers X11: weston, headless,
# with Xwayland, and the toolkit's Wayland plugin installed. The program must
# run on X11 (on Wayland it could neither place its window nor keep the sub
# window on top): its window is an X11 window of the stored outer size, asked
# for at the stored place, and ending the program writes the stored size back
# with the place the compositor gave it.
#
#     wayland_session.sh PROGRAM
#
# Exits 77 (skipped) where weston, Xwayland or the Wayland plugin is missing.
set -euo pipefail
program="$(realpath "$1")"
skip() {
    echo "wayland_session: skipped: $*"
    exit 77
}
for tool in weston Xwayland xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so" >/dev/null ||
    skip "the toolkit's Wayland plugin (qt6-wayland) is not installed"
# Xwayland puts its socket there; only root may make the folder.
[ -d /tmp/.X11-unix ] || { [ "$(id -u)" -eq 0 ] && mkdir -m 1777 /tmp/.X11-unix; } ||
    skip "/tmp/.X11-unix is missing"

work="$(mktemp -d)"
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wayland_session: FAILED: $*"
    echo "--- the program's output"
    tail -n 20 "$work/program/output.log" 2>/dev/null || true
    echo "--- weston's log"
    tail -n 20 "$runtime/weston.log" 2>/dev/null || true
    exit 1
}
now() { date +%s%3N; }
wait_for() { # seconds, command...
    local limit=$(($(now) + $1 * 1000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(now)" -lt "$limit" ] || return 1
        sleep 0.1
    done
}

export XDG_RUNTIME_DIR="$runtime"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
weston --backend=headless-backend.so --xwayland --socket=pelmora-wayland \
    --width=1600 --height=1000 >"$runtime/weston.log" 2>&1 &
pids+=($!)
x_display() { grep -o 'listening on display :[0-9]*' "$runtime/weston.log" | grep -o ':[0-9]*$'; }
wait_for 30 x_display || fail "weston offered no X display"
export DISPLAY="$(x_display)" WAYLAND_DISPLAY=pelmora-wayland XDG_SESSION_TYPE=wayland

# A portable copy with a stored placement.
mkdir -p "$work/program/home"
cp "$program" "$work/program/"
placement=$'[form]\r\nleft=120\r\ntop=90\r\nwidth=900\r\nheight=600\r\n'
printf '%s' "$placement" >"$work/program/data.ini"
cp "$work/program/data.ini" "$work/stored.ini"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
HOME="$work/program/home" "$work/program/$(basename "$program")" http://127.0.0.1:9/ \
    >"$work/program/output.log" 2>&1 &
pid=$!
pids+=("$pid")

# Found on the X server at all: an X11 client, not a Wayland one.
window() { xdotool search --onlyvisible --pid "$pid" --name '.' | head -n 1; }
has_window() { [ -n "$(window)" ]; }
wait_for 60 has_window || fail "no window of the program on the X server $DISPLAY"
# The compositor frames X11 windows itself: the frame has the stored outer size.
frame_size() {
    local frame
    frame="$(xwininfo -id "$(window)" -tree 2>/dev/null | awk '/Parent window id:/ { print $4 }')"
    xwininfo -id "$frame" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
stored_size() { [ "$(frame_size)" = "900x600" ]; }
wait_for 20 stored_size || fail "the frame is $(frame_size), not the stored 900x600"
id="$(window)"
# It asked for the stored place (where the compositor puts an X11 window is
# the compositor's choice), with the frame's margins added to the corner.
hints="$(xprop -id "$id" WM_NORMAL_HINTS)"
asked="$(echo "$hints" | awk -F'[:,]' '/user specified location/ { gsub(/ /, ""); print $2 "," $3 }')"
client="$(xwininfo -id "$id" | awk '/Relative upper-left X:/ { x = $4 } /Relative upper-left Y:/ { y = $4 } END { print x "," y }')"
[ "$asked" = "$((120 + ${client%,*})),$((90 + ${client#*,}))" ] ||
    fail "asked for $asked with the client at $client in its frame, not the stored 120,90"
grep -qi wayland "$work/program/output.log" && fail "the program spoke of Wayland"

# Ended as a session ends it: the placement goes back as it came.
running() { ps -o stat= -p "$pid" | grep -qv Z; } # ended but not yet waited for: a zombie
ended() { ! running; }
kill -TERM "$pid"
wait_for 30 ended || fail "the program did not end on SIGTERM"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
# The size comes back as stored. The place is where the compositor put the
# window (it may keep the asked one or choose its own): numbers either way.
without_place() { grep -v -e '^left=' -e '^top=' "$1"; }
cmp -s <(without_place "$work/program/data.ini") <(without_place "$work/stored.ini") &&
    grep -qE $'^left=-?[0-9]+\r$' "$work/program/data.ini" &&
    grep -qE $'^top=-?[0-9]+\r$' "$work/program/data.ini" ||
    fail "data.ini is not the stored size with a place: $(cat -A "$work/program/data.ini")"
echo "wayland_session: passed on X display $DISPLAY"
