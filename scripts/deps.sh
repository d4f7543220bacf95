#!/usr/bin/env bash
# Installs what a fresh Debian 12 or 13 machine lacks to build, run and test
# Pelmora. Sourced by run.sh and test.sh; installs only the packages that are
# missing.
set -euo pipefail

pelmora_packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    libgl-dev libxcb1-dev qt6-svg-dev libqt6svg6
    fonts-noto-cjk qt6-translations-l10n
    dpkg-dev file
)
pelmora_test_packages=(
    xvfb xauth openbox xdotool wmctrl x11-utils libbenchmark-dev
    weston xwayland qt6-wayland
    clang libclang-rt-dev
    lintian desktop-file-utils appstream
)
# Only names of real packages: a virtual one never shows as installed, so it
# would be installed again on every run.
pelmora_release="$(. /etc/os-release && echo "${VERSION_ID:-}")"
case "$pelmora_release" in
12) pelmora_packages+=(libqt6opengl6-dev) ;; # Debian 13's qt6-base-dev holds it
esac

pelmora_install() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# Rebuilds are faster where ccache is installed.
if command -v ccache >/dev/null && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

# The web engine's sandbox cannot run as root.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
