#!/usr/bin/env python3
"""Times tarvo (each algorithm) and lunek against cat and cksum on one large
file in the page cache, and prints each time as a ratio to cat's and
cksum's in the same run.

usage: bench/time_programs.py [--bin build/bin] [--file PATH] [--size-mib 1024] [--rounds 9]

The commands run in turn, round after round, and the median of each is
taken, so that a burst of load on a shared machine touches all of them
alike. The file is made (random bytes) if it is missing or of another size.
"""
import argparse
import os
import statistics
import subprocess
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/bin")
    parser.add_argument("--file", default="build/bench-file.bin")
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()

    size = args.size_mib << 20
    if not os.path.exists(args.file) or os.path.getsize(args.file) != size:
        with open(args.file, "wb") as out:
            for _ in range(args.size_mib):
                out.write(os.urandom(1 << 20))

    commands = {
        "cat": ["cat", args.file],
        "cksum": ["cksum", args.file],
        "tarvo": [f"{args.bin}/tarvo", args.file],
        "tarvo -a": [f"{args.bin}/tarvo", "-a", args.file],
        "tarvo -t": [f"{args.bin}/tarvo", "-t", args.file],
    }
    if os.path.exists(f"{args.bin}/lunek"):
        commands["lunek"] = [f"{args.bin}/lunek", args.file]

    times = {name: [] for name in commands}
    for name, command in commands.items():  # warm the page cache and check
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    for _ in range(args.rounds):
        for name, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            times[name].append(time.perf_counter() - start)

    median = {name: statistics.median(t) for name, t in times.items()}
    print(f"{args.size_mib} MiB file in the page cache, median of {args.rounds} rounds")
    print(f"{'command':10} {'seconds':>8} {'/ cat':>7} {'cksum /':>8}")
    for name, seconds in median.items():
        print(f"{name:10} {seconds:8.3f} {seconds / median['cat']:7.2f} {median['cksum'] / seconds:8.2f}")


if __name__ == "__main__":
    main()
