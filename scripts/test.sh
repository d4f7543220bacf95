#!/usr/bin/env bash
# Installs what is missing, builds Pelmora with its tests (warnings are errors)
# and runs every test without a display, then starts the real program once,
# fuzzes the storage decoders and proves the Debian package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
pelmora_install "${pelmora_packages[@]}" "${pelmora_test_packages[@]}"

# The CMake presets (CMakePresets.json) name the build folders and options.
cd "$root"
build="$root/build-test"
cmake --preset test
cmake --build --preset test -j"$(nproc)"

ctest --preset test
"$root/scripts/smoke.sh" "$build/src/app/Pelmora"
# A minute of fuzzing per decoder of the storage layer (skipped with a message
# without clang); PELMORA_FUZZ_SECONDS sets another time.
"$root/fuzz/run.sh" "${PELMORA_FUZZ_SECONDS:-60}"
# The Debian package: built, checked, installed, run and removed again.
"$root/scripts/package-test.sh" "$build"
