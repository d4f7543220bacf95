#!/usr/bin/env bash
# Installs what is missing, builds Pelmora with its tests (warnings are errors)
# and runs every test without a display, then starts the real program once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
pelmora_install "${pelmora_packages[@]}" "${pelmora_test_packages[@]}"

build="$root/build-test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j2
"$root/scripts/smoke.sh" "$build/src/app/Pelmora"
# A minute of fuzzing per decoder of the storage layer (skipped with a message without clang).
"$root/fuzz/run.sh" 60 "$build/fuzz-clang"
