#!/usr/bin/env bash
# Installs what is missing, builds Pelmora (Release) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
pelmora_install "${pelmora_packages[@]}"

# The CMake presets (CMakePresets.json) name the build folders and options.
cd "$root"
build="$root/build-release"
cmake --preset release
cmake --build --preset release -j"$(nproc)"

program="$build/src/app/Pelmora"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    as_root=""
    [ "$(id -u)" -ne 0 ] || as_root="QTWEBENGINE_DISABLE_SANDBOX=1 "
    cat <<MSG
Pelmora is built: $program
There is no display here, so it cannot open its window. On a desktop, run it
from there; on a machine without one, start it under a virtual X server:
    sudo apt-get install -y xvfb xauth && ${as_root}xvfb-run -a "$program"
MSG
    exit 0
fi
exec "$program"
