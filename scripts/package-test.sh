#!/usr/bin/env bash
# Proves the Debian package of a configured and built tree:
#
#     scripts/package-test.sh [build folder, default build-test]
#
# 1. builds the package with CPack and checks it: lintian (no errors or warnings), the
#    desktop entry (desktop-file-validate) and the metainfo (appstreamcli);
# 2. as root: installs it, starts the installed program under a virtual X
#    server with a window manager and an empty HOME: its files must appear in
#    the per-user data folder, a favourite added through the window must be
#    there after a close and still after a restart; then removes the package.
# That a copy of the program anywhere else keeps its files beside itself is
# the smoke run's to show (scripts/smoke.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

fail() {
    echo "package: FAILED: $*"
    exit 1
}
# A check that fails without stopping the others; the script fails at the end.
problems=0
problem() {
    echo "package: FAILED: $*"
    problems=$((problems + 1))
}
work="$(mktemp -d)"
cleanup=(rm -rf "$work")
trap '"${cleanup[@]}"' EXIT

# 1. The package and its checks.
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
    tail -n 30 "$work/cpack.log"
    fail "cpack could not build the package"
}
deb="$(ls "$build"/package/*.deb)"
echo "package: built $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

lintian --fail-on error,warning --display-info "$deb" | tee "$work/lintian.log" ||
    fail "lintian reports errors or warnings"
echo "package: lintian: no errors or warnings"

dpkg-deb -x "$deb" "$work/root"
desktop="$(ls "$work"/root/usr/share/applications/*.desktop)"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree"
icon="$(basename "$desktop" .desktop)"
for size in 16 22 24 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "no $size pixel icon: $png"
done
[ -s "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
echo "package: desktop entry, metainfo and icons are valid"

# 2. Installed, run by a user with an empty home.
if [ "$(id -u)" -ne 0 ]; then
    echo "package: install proof SKIPPED: installing the package needs root"
    exit 0
fi
for tool in xvfb-run xauth openbox xdotool wmctrl; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
package="$(dpkg-deb --field "$deb" Package)"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    echo "package: install proof SKIPPED: $package is already installed on this machine"
    exit 0
fi
program="/usr/bin/Pelmora"
stored=(data.ini oboegaki.txt okiniiri1 okiniiri2 okiniiri3 okiniiri4 okiniiri5 savepicture webengine
    pelmora.lock pelmora.instance)
# Whatever the run leaves beside the installed program goes again with the package.
strays=()
for name in "${stored[@]}"; do [ -e "/usr/bin/$name" ] || strays+=("/usr/bin/$name"); done
cleanup=(sh -c 'dpkg --purge "$0" >/dev/null 2>&1; rm -rf "$@"' "$package" "$work" "${strays[@]}")
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" \
    >"$work/install.log" 2>&1 || {
    tail -n 20 "$work/install.log"
    fail "apt-get could not install the package"
}
echo "package: installed"

page="$work/page.html"
page_url="file://$page"
cat >"$page" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Pelmora package test</title></head>
<body><p>A local page to keep as a favourite.</p></body></html>
HTML

# One run under its own X server: start, add a favourite if asked, close.
one_run="$work/one-run.sh"
cat >"$one_run" <<'ONE_RUN'
set -euo pipefail
exe="$1" home="$2" action="$3" page_url="$4" watch="$5"
openbox >/dev/null 2>&1 &
for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
now() { date +%s%3N; }
wait_for() { # seconds, command...
    local limit=$(( $(now) + $1 * 1000 )); shift
    until "$@" >/dev/null 2>&1; do
        [ "$(now)" -lt "$limit" ] || return 1
        sleep 0.1
    done
}
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$home" QT_QPA_PLATFORM=xcb \
    "$exe" "$page_url" >>"$home/output.log" 2>&1 &
pid=$!
# Windows come and go while the program starts: a search may meet one that has gone.
id=""
found_main_window() {
    id=$(xdotool search --onlyvisible --pid "$pid" --name '^Pelmora-Main$' 2>/dev/null | head -n 1) ||
        true
    [ -n "$id" ]
}
wait_for 60 found_main_window || { echo "the main window never appeared"; exit 1; }
navigated() { [ "$(xdotool getwindowname "$id")" != "Pelmora-Main" ]; }
wait_for 60 navigated || { echo "the first navigation never completed"; exit 1; }
if [ "$action" = add-favourite ]; then
    # The first tool button at the top left of the favourites column adds the page shown.
    xdotool mousemove --window "$id" 11 10 click 1
    # Saved within about a second of the change; at the close in any case.
    wait_for 10 grep -qF "$page_url" "$watch" || true
fi
running() { ps -o stat= -p "$pid" | grep -qv Z; }
ended() { ! running; }
wmctrl -i -c "$id"
wait_for 60 ended || { echo "the program did not end after a close request"; kill -9 "$pid"; exit 1; }
wait "$pid"
ONE_RUN

run_once() { # program, home, action
    mkdir -p "$2"
    xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
        bash "$one_run" "$1" "$2" "$3" "$page_url" "$data/okiniiri1/okini2.txt" || {
        tail -n 20 "$2/output.log" 2>/dev/null
        fail "run of $1 ($3)"
    }
}

home="$work/home"
data="$home/.local/share/Pelmora"
run_once "$program" "$home" add-favourite
missing=()
for file in data.ini oboegaki.txt okiniiri{1,2,3,4,5}/okini{0,1,2}.txt; do
    [ -f "$data/$file" ] || missing+=("$file")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "package: the installed program keeps its files in ~/.local/share/Pelmora"
else
    problem "the installed program did not write into $data: ${missing[*]}"
fi
if grep -qF "$page_url" "$data/okiniiri1/okini2.txt" 2>/dev/null; then
    echo "package: the favourite added through the window is stored"
    run_once "$program" "$home" restart
    if [ "$(grep -cF "$page_url" "$data/okiniiri1/okini2.txt")" -eq 1 ]; then
        echo "package: the favourite survived a close and a restart"
    else
        problem "the favourite did not survive a restart"
    fi
else
    problem "the favourite added through the window is not in $data/okiniiri1/okini2.txt"
fi
beside=()
for name in "${stored[@]}"; do [ ! -e "/usr/bin/$name" ] || beside+=("$name"); done
[ ${#beside[@]} -eq 0 ] || problem "the installed program wrote into /usr/bin: ${beside[*]}"

dpkg --purge "$package" >/dev/null
[ ! -e "$program" ] || fail "$program is still there after removing the package"
echo "package: removed"

[ "$problems" -eq 0 ] || fail "$problems of the checks above"
echo "package: passed"
