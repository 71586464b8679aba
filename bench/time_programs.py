#!/usr/bin/env python3
"""Times the whole programs, tarvo (each algorithm) and lunek, beside cat and
cksum, against read_loop, the barest loop over files (read(2) into 128 KiB,
then update_crc32), in two cases: one large file in the page cache, and many
small files. Prints, for each case, every command's time as a ratio to the
loop's and to cksum's, and each command's peak resident memory on a file of
1 byte, the large file and the many small ones.

usage: bench/time_programs.py [--bin build/bin] [--dir build/bench-files] [--size-mib 1024]
                              [--small-files 100000] [--small-bytes 100] [--rounds 15] [--cpu N]

Every command runs pinned to one CPU (--cpu, as taskset -c would; the last
one this process may use by default), with its output thrown away. Each
round runs every command once, in an order shuffled anew for each round, so
that a burst of load on a shared machine falls on any of them alike; a
command's ratio is the median over the rounds of its time divided by the
loop's in the same round. The peak memory is GNU time's figure
(/usr/bin/time), measured apart. The files are made (random bytes) in
--dir if they are missing or of another size.
"""
import argparse
import os
import random
import statistics
import subprocess
import tempfile
import time


def make_files(args):
    """The large file and the folder of small files, made if needed."""
    os.makedirs(args.dir, exist_ok=True)
    large = os.path.join(args.dir, f"large-{args.size_mib}MiB.bin")
    if not os.path.exists(large) or os.path.getsize(large) != args.size_mib << 20:
        with open(large, "wb") as out:
            for _ in range(args.size_mib):
                out.write(os.urandom(1 << 20))
    small = os.path.join(args.dir, f"small-{args.small_files}x{args.small_bytes}")
    names = [str(i) for i in range(args.small_files)]
    last = os.path.join(small, names[-1])
    if not os.path.exists(last) or os.path.getsize(last) != args.small_bytes:
        os.makedirs(small, exist_ok=True)
        for name in names:
            with open(os.path.join(small, name), "wb") as out:
                out.write(os.urandom(args.small_bytes))
    one_byte = os.path.join(args.dir, "one-byte")
    with open(one_byte, "wb") as out:
        out.write(b"x")
    return large, (small, names), one_byte


def run(command, directory):
    """Runs `command` in `directory` with no input and its output thrown
    away; returns the wall seconds."""
    with open(os.devnull, "r+b") as null:
        start = time.perf_counter()
        status = subprocess.call(command, cwd=directory, stdin=null, stdout=null, stderr=null)
        seconds = time.perf_counter() - start
    if status != 0:
        raise SystemExit(f"{command[0]} ended with status {status}")
    return seconds


def peak_memory(command, directory):
    """The peak resident memory of `command` in KiB, as GNU time reports it.
    A child of this process would report this process's own: the kernel
    counts the memory a process had before it started the program."""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "r+b") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, cwd=directory,
                       stdin=null, stdout=null, stderr=null, check=True)
        return int(report.read().split()[-1])


def checksums(command, directory, column):
    """The CRC-32 column of a program's result lines."""
    out = subprocess.run(command, cwd=directory, capture_output=True, text=True, check=True).stdout
    return [line.split("\t")[column] for line in out.splitlines() if line]


def time_case(title, commands, directory, rounds):
    """Runs every command `rounds` times, interleaved at random, and prints
    the table of ratios."""
    for command in commands.values():  # warm the page cache and the binaries
        run(command, directory)
    seconds = {name: [] for name in commands}
    ratios = {name: [] for name in commands}
    for _ in range(rounds):
        order = list(commands)
        random.shuffle(order)
        this_round = {}
        for name in order:
            this_round[name] = run(commands[name], directory)
        for name in commands:
            seconds[name].append(this_round[name])
            ratios[name].append((this_round[name] / this_round["read loop"], this_round[name] / this_round["cksum"]))

    print(f"\n{title}, median of {rounds} rounds\n")
    print("| command | seconds | time / read loop | time / `cksum` |")
    print("|---|---|---|---|")
    for name in commands:
        to_loop = statistics.median(r[0] for r in ratios[name])
        to_cksum = statistics.median(r[1] for r in ratios[name])
        print(f"| `{name}` | {statistics.median(seconds[name]):.3f} | {to_loop:.3f} | {to_cksum:.3f} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/bin")
    parser.add_argument("--dir", default="build/bench-files")
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--small-files", type=int, default=100000)
    parser.add_argument("--small-bytes", type=int, default=100)
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--cpu", type=int, default=max(os.sched_getaffinity(0)))
    args = parser.parse_args()

    os.sched_setaffinity(0, {args.cpu})  # every child inherits it
    binary = os.path.abspath(args.bin)
    large, (small, names), one_byte = make_files(args)

    def commands(paths):
        listed = {
            "read loop": [f"{binary}/read_loop"] + paths,
            "tarvo": [f"{binary}/tarvo", "-2"] + paths,
            "tarvo -a": [f"{binary}/tarvo", "-a"] + paths,
            "tarvo -t": [f"{binary}/tarvo", "-t"] + paths,
            "lunek": [f"{binary}/lunek"] + paths,
            "cat": ["cat"] + paths,
            "cksum": ["cksum"] + paths,
        }
        return listed

    # The loop is the yardstick only if it computes what tarvo does.
    for paths, directory in (([large], None), (names, small)):
        if checksums(commands(paths)["read loop"], directory, 0) != checksums(commands(paths)["tarvo"], directory, 0):
            raise SystemExit("read_loop and tarvo disagree")

    print(f"pinned to CPU {args.cpu}")
    time_case(f"One file of {args.size_mib} MiB in the page cache", commands([large]), None, args.rounds)
    time_case(f"{args.small_files} files of {args.small_bytes} B", commands(names), small, args.rounds)

    if os.path.exists("/usr/bin/time"):
        print(f"\nPeak resident memory, KiB (GNU time; /bin/true: {peak_memory(['/bin/true'], None)})\n")
        print(f"| command | 1 B | {args.size_mib} MiB | {args.small_files} files |")
        print("|---|---|---|---|")
        cases = ((commands([one_byte]), None), (commands([large]), None), (commands(names), small))
        for name in commands([]):
            print(f"| `{name}` | " + " | ".join(str(peak_memory(c[name], d)) for c, d in cases) + " |")


if __name__ == "__main__":
    main()
