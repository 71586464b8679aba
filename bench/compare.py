#!/usr/bin/env python3
"""Runs engines_bench and prints each result as GB/s and as a ratio to the
fastest peer library measured in the same run, per algorithm and size.

usage: bench/compare.py [path/to/engines_bench] [extra benchmark options]
The median of several repetitions is taken: the machine may be shared.
"""
import json
import subprocess
import sys
from collections import defaultdict

PEERS = ("zlib", "libdeflate", "isal", "isal-t10dif")


def main():
    args = sys.argv[1:]
    binary = args.pop(0) if args and not args[0].startswith("-") else "build/bin/engines_bench"
    command = [binary, "--benchmark_format=json", "--benchmark_repetitions=9",
               "--benchmark_min_time=0.05", "--benchmark_report_aggregates_only=true"] + args
    report = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    medians = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run["bytes_per_second"] / 1e9
    groups = defaultdict(dict)
    for name, speed in medians.items():
        algorithm, who, size = name.split("/")
        groups[(algorithm, size)][who] = speed
    print(f"machine: {report['context'].get('host_name', '?')}, {report['context'].get('num_cpus', '?')} CPUs")
    for (algorithm, size), speeds in groups.items():
        peers = {who: s for who, s in speeds.items() if who in PEERS}
        best_peer = max(peers, key=peers.get) if peers else None
        print(f"\n{algorithm}, {size}" + (f" (ratios to {best_peer})" if best_peer else ""))
        for who, speed in sorted(speeds.items(), key=lambda item: -item[1]):
            ratio = f"{speed / peers[best_peer]:6.2f}" if best_peer else ""
            print(f"  {who:20} {speed:8.2f} GB/s {ratio}")


if __name__ == "__main__":
    main()
