#!/usr/bin/env python3
"""Runs engines_bench and prints, for every engine, size and mode, the ratio
of the engine's speed to that of the fastest peer library measured in the
same run (above 1: the engine is faster), as a Markdown table, then each
peer's ratio.

usage: bench/compare.py [path/to/engines_bench] [--speeds] [--all] [--plot FILE.svg]
                        [extra benchmark options]

The ratios come from the benchmark's pairs: our public function and one
peer take turns over the same calls, and each pair reports the median of
the turns' time ratios, so that load from elsewhere on a shared machine
falls on single turns. Where the benchmark pairs the CRCs with the
carry-less multiplier's limit (x86 with the 512-bit kernels), the share of
it that each reaches follows the table, and where it pairs the Adler-32
kernels with the load-and-add ceilings of their widths and with the
portable kernel (x86-64), tables of the share of its ceiling that each
kernel reaches and of how many times as fast as the portable one it is.
engines_bench's --use=adler32:avx2 (say) passes through: the public
function then runs that kernel against the peers. --speeds also runs the plain sweep and prints every
speed in GB/s, as the median of repetitions interleaved at random; --all
adds every kernel and the plain forms to that sweep. --plot FILE.svg also
draws the table: the ratio to the fastest peer against the call size, one
colour per checksum, solid for chained calls and dashed for independent
ones (matplotlib; Debian: python3-matplotlib).
"""
import json
import subprocess
import sys
from collections import defaultdict

PEERS = ("zlib", "libdeflate", "isal", "isal-t10dif")
ENGINES = (("crc32", "CRC-32"), ("adler32", "Adler-32"), ("crc16_spi_fujitsu", "CRC-16 (vs ISA-L T10-DIF)"))


def size_name(size):
    size = int(size)
    if size >= 1 << 20 and size % (1 << 20) == 0:
        return f"{size >> 20} MiB"
    if size >= 1024 and size % 1024 == 0:
        return f"{size >> 10} KiB"
    return f"{size} B"


def cpu_name():
    """The CPU's model name as Linux reports it, or the machine's type."""
    try:
        with open("/proc/cpuinfo") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    import platform
    return platform.machine()


def plot(ratios, title, path):
    """ratios: (algorithm, size, mode) -> peer -> ratio. Draws, for every
    engine and mode, ours / fastest peer against the call size."""
    try:
        import matplotlib
    except ImportError:
        sys.exit("--plot needs matplotlib (Debian: python3-matplotlib)")
    matplotlib.use("svg")
    import matplotlib.pyplot as pyplot
    matplotlib.rcParams["svg.hashsalt"] = "compare.py"  # the same ids in every drawing
    figure, axes = pyplot.subplots(figsize=(8, 4.5))
    colours = ("tab:blue", "tab:orange", "tab:green")
    for (algorithm, name), colour in zip(ENGINES, colours):
        for mode, style in (("chained", "-"), ("independent", "--")):
            points = sorted((size, min(by_peer.values())) for (a, size, m), by_peer in ratios.items()
                            if a == algorithm and m == mode and by_peer)
            if points:
                axes.plot([size for size, _ in points], [ratio for _, ratio in points], style, color=colour,
                          marker="o", markersize=3, label=f"{name}, {mode}")
    axes.axhline(1.0, color="black", linewidth=0.8)
    axes.set_xscale("log", base=2)
    axes.set_xlim(1, 1 << 20)
    ticks = [1 << shift for shift in range(0, 21, 2)]
    axes.set_xticks(ticks, [size_name(size) for size in ticks])
    axes.set_ylim(bottom=0)
    axes.set_xlabel("bytes per call")
    axes.set_ylabel("ours / fastest peer (above 1: ours is faster)")
    axes.set_title(title, fontsize=10)
    axes.grid(True, which="major", linewidth=0.3)
    axes.legend(fontsize=8, ncol=2)
    figure.tight_layout()
    figure.savefig(path, metadata={"Date": None})


def run(binary, arguments):
    command = [binary, "--benchmark_format=json"] + arguments
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)


def main():
    args = sys.argv[1:]
    binary = args.pop(0) if args and not args[0].startswith("-") else "build/bin/engines_bench"
    speeds_too, everything = "--speeds" in args, "--all" in args
    args = [a for a in args if a not in ("--speeds", "--all")]
    plot_path = None
    if "--plot" in args:
        at = args.index("--plot")
        if at + 1 >= len(args):
            sys.exit("--plot needs a file name")
        plot_path = args[at + 1]
        del args[at:at + 2]

    pairs = run(binary, ["--benchmark_filter=/[a-z0-9]+-vs-", "--benchmark_min_time=0.1"] + args)
    ratios = defaultdict(dict)  # (algorithm, size, mode) -> peer -> ratio
    of_limit = {}  # (algorithm, size) -> share of the multiplier's limit
    # "ceiling" or "portable" -> size -> kernel -> share of its load-and-add
    # ceiling, or times the portable kernel
    of_kernel = {"ceiling": defaultdict(dict), "portable": defaultdict(dict)}
    for result in pairs["benchmarks"]:
        algorithm, versus, size, mode = result["run_name"].split("/")
        peer = versus.removeprefix("tarvo-vs-")
        kernel, _, against = versus.partition("-vs-")
        if against in of_kernel:
            of_kernel[against][int(size)][kernel] = result["ratio"]
        elif peer == "multiplier":
            of_limit[(algorithm, int(size))] = result["ratio"]
        else:
            ratios[(algorithm, int(size), mode)][peer] = result["ratio"]

    def cell(algorithm, size, mode):
        by_peer = ratios.get((algorithm, size, mode))
        return f"{min(by_peer.values()):.2f}" if by_peer else "-"

    sizes = sorted({size for (_, size, _) in ratios})
    context = pairs["context"]
    print(f"machine: {context.get('host_name', '?')}, {context.get('num_cpus', '?')} CPUs; "
          "ours / fastest peer, chained / independent, median of paired turns\n")
    print("| size | " + " | ".join(title for _, title in ENGINES) + " |")
    print("|---|" + "---|" * len(ENGINES))
    for size in sizes:
        cells = [f"{cell(a, size, 'chained')} / {cell(a, size, 'independent')}" for a, _ in ENGINES]
        print(f"| {size_name(size)} | " + " | ".join(cells) + " |")
    if of_limit:
        print("\nshare of the carry-less multiplier's limit, chained: " +
              ", ".join(f"{algorithm} {size_name(size)} {share:.0%}" for (algorithm, size), share in sorted(of_limit.items())))
    for against, title in (("ceiling", "share of the load-and-add ceiling of their width"),
                           ("portable", "times the portable kernel")):
        if not of_kernel[against]:
            continue
        kernels = sorted({k for by_kernel in of_kernel[against].values() for k in by_kernel})
        print(f"\nAdler-32 kernels, {title}, chained\n")
        print("| size | " + " | ".join(kernels) + " |")
        print("|---|" + "---|" * len(kernels))
        for size, by_kernel in sorted(of_kernel[against].items()):
            print(f"| {size_name(size)} | " + " | ".join(f"{by_kernel[k]:.2f}" if k in by_kernel else "-" for k in kernels) + " |")
    if any(of_kernel.values()):
        print()
    for (algorithm, size, mode), by_peer in sorted(ratios.items()):
        print(f"{algorithm} {size_name(size)} {mode}: " +
              ", ".join(f"{peer} {ratio:.3f}" for peer, ratio in sorted(by_peer.items(), key=lambda item: item[1])))
    if plot_path:
        plot(ratios, f"{cpu_name()}, {context.get('num_cpus', '?')} CPUs: ours / fastest of zlib, libdeflate "
             "and ISA-L (CRC-16: ISA-L's T10-DIF)", plot_path)

    if not speeds_too and not everything:
        return
    sweep = ["--benchmark_repetitions=7", "--benchmark_min_time=0.02", "--benchmark_enable_random_interleaving=true",
             "--benchmark_report_aggregates_only=true"]
    if not everything:
        sweep.append("--benchmark_filter=/(tarvo|" + "|".join(PEERS) + ")/")
    else:
        sweep.append("--benchmark_filter=^[a-z0-9]+/([a-z0-9:-]+)/[0-9]+/(chained|independent)$")
    speeds = defaultdict(dict)  # (algorithm, size, mode) -> who -> GB/s
    for result in run(binary, sweep + args)["benchmarks"]:
        if result.get("aggregate_name") == "median" and "-vs-" not in result["run_name"]:
            algorithm, who, size, mode = result["run_name"].split("/")
            speeds[(algorithm, int(size), mode)][who] = result["bytes_per_second"] / 1e9
    for (algorithm, size, mode), by_who in sorted(speeds.items()):
        print(f"\n{algorithm}, {size_name(size)}, {mode}")
        for who, speed in sorted(by_who.items(), key=lambda item: -item[1]):
            print(f"  {who:24} {speed:8.2f} GB/s")


if __name__ == "__main__":
    main()
