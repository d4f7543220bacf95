#!/usr/bin/env bash
# Fuzzes the storage layer's decoders with libFuzzer, a while per target:
#
#     fuzz/run.sh [seconds per target, default 60] [build folder, default build-fuzz]
#
# Builds with clang++ against Qt Core whatever compiler builds the project,
# with the address and undefined-behaviour sanitizers. Where clang++ or its
# libFuzzer is missing it says so and exits 0 (skipped). A crash leaves its
# input in the build folder and fails; turn it into a case of
# tests/store/tst_store_regressions.cpp (and a file in fuzz/corpus/<target>/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="$(mkdir -p "${2:-$root/build-fuzz}" && cd "${2:-$root/build-fuzz}" && pwd)"
targets=(linelist ini)

skip() {
    echo "fuzz: SKIPPED: $*"
    exit 0
}
command -v clang++ >/dev/null || skip "clang++ is not installed (scripts/deps.sh installs clang)"
command -v pkg-config >/dev/null && pkg-config --exists Qt6Core || skip "Qt6Core is not found by pkg-config"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    >"$out/probe.cpp"
clang++ -fsanitize=fuzzer "$out/probe.cpp" -o "$out/probe" 2>/dev/null ||
    skip "clang++ has no libFuzzer here (scripts/deps.sh installs libclang-rt-14-dev)"

flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-sanitize=vptr -I"$root/src")
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"

# The storage sources once, two at a time; then one program per target.
mkdir -p "$out/obj"
sources=()
for source in "$root"/src/store/*.cpp; do
    [[ "$source" == *_win.cpp ]] || sources+=("$source")
done
for target in "${targets[@]}"; do sources+=("$root/fuzz/fuzz_$target.cpp"); done
printf '%s\n' "${sources[@]}" | xargs -P 2 -I{} sh -c \
    'clang++ "$@" -c "{}" -o "'"$out"'/obj/$(basename "{}" .cpp).o"' _ "${flags[@]}" "${qt_cflags[@]}"
store_objects=()
for source in "$root"/src/store/*.cpp; do
    [[ "$source" == *_win.cpp ]] || store_objects+=("$out/obj/$(basename "$source" .cpp).o")
done

status=0
for target in "${targets[@]}"; do
    clang++ -fsanitize=fuzzer,address,undefined "$out/obj/fuzz_$target.o" "${store_objects[@]}" \
        "${qt_libs[@]}" -o "$out/fuzz_$target"
    # New inputs go to a corpus of the build; the seeds in the repository stay as they are.
    mkdir -p "$out/corpus/$target"
    echo "fuzz: $target for ${seconds}s"
    if ! "$out/fuzz_$target" "$out/corpus/$target" \
        "$root/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/crash-$target-" >"$out/$target.log" 2>&1; then
        tail -n 40 "$out/$target.log"
        echo "fuzz: $target FAILED; the input is in $out/crash-$target-*"
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$out/$target.log" || true
        echo "fuzz: $target passed"
    fi
done
exit "$status"
