#!/usr/bin/env bash
# Runs a test on a virtual X server with a window manager (openbox), where
# windows get real frames. Exit code 77 (skipped) when either is missing.
set -euo pipefail
for tool in xvfb-run xauth openbox wmctrl; do
    command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
inner='
openbox >/dev/null 2>&1 &
for _ in $(seq 200); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
wmctrl -m >/dev/null 2>&1 || { echo "openbox did not start within 10 s"; exit 1; }
QT_QPA_PLATFORM=xcb "$@"
status=$?
kill %1 2>/dev/null
exit $status'
# PELMORA_TEST_SCREEN chooses the screen (WIDTHxHEIGHTxDEPTH).
exec xvfb-run -a -s "-screen 0 ${PELMORA_TEST_SCREEN:-3200x2000x24} -noreset" bash -c "$inner" bash "$@"
