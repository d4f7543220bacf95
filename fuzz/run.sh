#!/usr/bin/env bash
# Fuzzes the storage layer's decoders and readers with libFuzzer, a while per target:
#
#     fuzz/run.sh [seconds per target, default 60] [build folder, default build-fuzz]
#
# Builds the fuzz targets with the CMake preset "fuzz" (clang++, the address and
# undefined-behaviour sanitizers), whatever compiler builds the rest. Where
# clang++ or its libFuzzer is missing it says so and exits 0 (skipped). A crash
# leaves its input in the build folder and fails; turn it into a case of
# tests/store/tst_store_regressions.cpp (and a file in fuzz/corpus/<target>/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="$(mkdir -p "${2:-$root/build-fuzz}" && cd "${2:-$root/build-fuzz}" && pwd)"
targets=(linelist ini bookmarks)

skip() {
    echo "fuzz: SKIPPED: $*"
    exit 0
}
command -v clang++ >/dev/null || skip "clang++ is not installed (scripts/deps.sh installs clang)"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
    >"$out/probe.cpp"
clang++ -fsanitize=fuzzer "$out/probe.cpp" -o "$out/probe" 2>/dev/null ||
    skip "clang++ has no libFuzzer here (scripts/deps.sh installs libclang-rt-dev)"

(cd "$root" && cmake --preset fuzz -B "$out" >"$out/configure.log" 2>&1) || {
    tail -n 40 "$out/configure.log"
    echo "fuzz: FAILED to configure the fuzz preset"
    exit 1
}
cmake --build "$out" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >"$out/build.log" 2>&1 || {
    tail -n 40 "$out/build.log"
    echo "fuzz: FAILED to build the fuzz targets"
    exit 1
}

status=0
for target in "${targets[@]}"; do
    # New inputs go to a corpus of the build; the seeds in the repository stay as they are.
    mkdir -p "$out/corpus/$target"
    echo "fuzz: $target for ${seconds}s"
    if ! "$out/fuzz/fuzz_$target" "$out/corpus/$target" \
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
