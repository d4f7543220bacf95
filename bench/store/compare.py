#!/usr/bin/env python3
"""Runs bench_store case by case and sets each real operation against its floor.

Every case runs in a process of its own, in rounds that interleave the cases,
so that no case inherits the heap another one left behind (on a virtual
machine the page faults of fresh memory cost as much as the work itself) and
a change of load over the run falls on all cases alike. Prints the medians of
wall-clock and CPU time over all runs and the ratios:
    save / plain write          save against encode + write of the same bytes
    save / plain synced write   the same, each file synced as a save does
    load / plain read           load against read + decode of the same files

    python3 bench/store/compare.py build --rounds 5 --repetitions 3
    python3 bench/store/compare.py build --keep-heap   # CPU work without page faults
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

CASES = ["saveAll", "plainWriteOnly", "plainWriteSynced", "loadAll", "plainRead",
         "encodeOnly", "decodeOnly"]
RATIOS = [("save / plain write", "saveAll", "plainWriteOnly"),
          ("save / plain synced write", "saveAll", "plainWriteSynced"),
          ("load / plain read", "loadAll", "plainRead")]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a build directory holding bench/store/bench_store")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repetitions", type=int, default=3, help="runs per case and round")
    parser.add_argument("--keep-heap", action="store_true",
                        help="let the allocator keep freed memory (glibc tunables), so that "
                             "only the work is timed, not the kernel handing out fresh pages")
    args = parser.parse_args()
    program = os.path.join(os.path.abspath(args.build), "bench", "store", "bench_store")
    if not os.access(program, os.X_OK):
        sys.exit(f"compare: build {program} first")
    env = dict(os.environ)
    if args.keep_heap:
        big = str(1 << 28)
        env["GLIBC_TUNABLES"] = f"glibc.malloc.trim_threshold={big}:glibc.malloc.mmap_threshold={big}"

    times = {case: {"real": [], "cpu": []} for case in CASES}
    start_load = os.getloadavg()
    for _ in range(args.rounds):
        for case in CASES:
            out = subprocess.run([program, f"--benchmark_filter=^{case}$",
                                  f"--benchmark_repetitions={args.repetitions}",
                                  "--benchmark_format=json"],
                                 capture_output=True, text=True, env=env, check=True)
            for run in json.loads(out.stdout)["benchmarks"]:
                if run.get("run_type") == "iteration":
                    times[case]["real"].append(run["real_time"])
                    times[case]["cpu"].append(run["cpu_time"])
    end_load = os.getloadavg()

    print(f"compare: load {start_load[0]:.2f} before, {end_load[0]:.2f} after; "
          f"{args.rounds} rounds x {args.repetitions} runs per case"
          f"{'; heap kept' if args.keep_heap else ''}")
    print(f"{'':20} {'wall ms':>9} {'CPU ms':>9}   (medians; wall min-max)")
    for case in CASES:
        real, cpu = times[case]["real"], times[case]["cpu"]
        print(f"{case:20} {statistics.median(real):9.1f} {statistics.median(cpu):9.1f}"
              f"   ({min(real):.1f}-{max(real):.1f})")
    print(f"{'':26} {'wall':>6} {'CPU':>6}")
    for label, case, floor in RATIOS:
        wall = statistics.median(times[case]["real"]) / statistics.median(times[floor]["real"])
        cpu = statistics.median(times[case]["cpu"]) / statistics.median(times[floor]["cpu"])
        print(f"{label:26} {wall:6.2f} {cpu:6.2f}")


if __name__ == "__main__":
    main()
