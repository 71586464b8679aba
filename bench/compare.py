#!/usr/bin/env python3
"""Runs engines_bench and prints, for every engine, size and mode, the ratio
of the engine's speed to that of the fastest peer library measured in the
same run (above 1: the engine is faster), as a Markdown table, then the
speeds themselves.

usage: bench/compare.py [path/to/engines_bench] [--all] [extra benchmark options]

By default only the public functions ("tarvo") and the peers are run; --all
adds every kernel and the plain forms. The repetitions are interleaved at
random and the median of each is taken: the machine may be shared.
"""
import json
import subprocess
import sys
from collections import defaultdict

PEERS = ("zlib", "libdeflate", "isal", "isal-t10dif")
ENGINES = (("crc32", "CRC-32"), ("adler32", "Adler-32"), ("crc16c", "CRC-16 (vs ISA-L T10-DIF)"))


def size_name(size):
    size = int(size)
    if size >= 1 << 20 and size % (1 << 20) == 0:
        return f"{size >> 20} MiB"
    if size >= 1024 and size % 1024 == 0:
        return f"{size >> 10} KiB"
    return f"{size} B"


def main():
    args = sys.argv[1:]
    binary = args.pop(0) if args and not args[0].startswith("-") else "build/bin/engines_bench"
    everything = "--all" in args
    args = [a for a in args if a != "--all"]
    command = [binary, "--benchmark_format=json", "--benchmark_repetitions=7",
               "--benchmark_min_time=0.02", "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true"]
    if not everything and not any(a.startswith("--benchmark_filter") for a in args):
        command.append("--benchmark_filter=/(tarvo|" + "|".join(PEERS) + ")/")
    report = json.loads(subprocess.run(command + args, check=True, capture_output=True, text=True).stdout)

    speeds = defaultdict(dict)  # (algorithm, size, mode) -> who -> GB/s
    for run in report["benchmarks"]:
        if run.get("aggregate_name") == "median":
            algorithm, who, size, mode = run["run_name"].split("/")
            speeds[(algorithm, int(size), mode)][who] = run["bytes_per_second"] / 1e9

    def ratio(algorithm, size, mode):
        cell = speeds.get((algorithm, size, mode), {})
        peers = [s for who, s in cell.items() if who in PEERS]
        if "tarvo" not in cell or not peers:
            return "-"
        return f"{cell['tarvo'] / max(peers):.2f}"

    sizes = sorted({size for (_, size, _) in speeds})
    context = report["context"]
    print(f"machine: {context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs; "
          "ours / fastest peer, chained / independent, median of 7\n")
    print("| size | " + " | ".join(title for _, title in ENGINES) + " |")
    print("|---|" + "---|" * len(ENGINES))
    for size in sizes:
        cells = [f"{ratio(a, size, 'chained')} / {ratio(a, size, 'independent')}" for a, _ in ENGINES]
        print(f"| {size_name(size)} | " + " | ".join(cells) + " |")

    for (algorithm, size, mode), cell in sorted(speeds.items()):
        print(f"\n{algorithm}, {size_name(size)}, {mode}")
        for who, speed in sorted(cell.items(), key=lambda item: -item[1]):
            print(f"  {who:24} {speed:8.2f} GB/s")


if __name__ == "__main__":
    main()
