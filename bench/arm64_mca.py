#!/usr/bin/env python3
"""Speed estimates of the 64-bit ARM kernels without ARM hardware.

Cross-compiles each kernel unit as the build does (the flags come from its
tarvo_add_kernel_unit line in checksum/arm64/CMakeLists.txt), takes the main
loop of each kernel from the assembly, and runs llvm-mca on it for CPU models
that have scheduling data. For each it prints bytes per cycle as llvm-mca
estimates it, the instruction that loads the loop's busiest pipe, and the
bound that pipe's throughput sets. The portable kernels are measured the
same way.

These are estimates of a model, not measurements. On an ARM machine, build
with `cmake --workflow --preset default` and run build/bin/engines_bench
for real figures.

Usage: bench/arm64_mca.py [--cpus apple-m1,cortex-a57,...] [--show-loops]
Needs aarch64-linux-gnu-g++ and llvm-mca (Debian: g++-aarch64-linux-gnu, llvm).
"""

import argparse
import collections
import itertools
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHECKSUM = ROOT / "checksum"

# Kernel, the unit that holds it, the function whose loop is measured, the
# bytes that one pass of that loop consumes, and how to tell the loop: the
# innermost loop with these counts of these instructions (PMULL2 counted as
# PMULL, UADDW2 as UADDW), or for the portable kernels the longest one. The
# CRC-32 PMULL kernels have two: chunks of 3968 bytes, where the CRC32
# instructions run beside the folding, and below that folding alone.
KERNELS = [
    ("crc32 pmull, chunks", "arm64/crc_pmull.cpp", "arm64::crc32_pmull", 248, {"pmull": 16, "crc32x": 15}),
    ("crc32 pmull, folding", "arm64/crc_pmull.cpp", "arm64::crc32_pmull", 128, {"pmull": 16, "crc32x": 0}),
    ("crc32 pmull-eor3, chunks", "arm64/crc_pmull_eor3.cpp", "arm64::crc32_pmull_eor3", 248,
     {"pmull": 16, "crc32x": 15}),
    ("crc32 pmull-eor3, folding", "arm64/crc_pmull_eor3.cpp", "arm64::crc32_pmull_eor3", 128,
     {"pmull": 16, "crc32x": 0}),
    ("crc32 crc32", "arm64/crc32_armv8.cpp", "arm64::crc32_armv8", 24, {"crc32x": 3}),
    ("crc32 portable", "crc32.cpp", "crc32_kernels::portable", 16, None),
    ("crc16c pmull", "arm64/crc_pmull.cpp", "arm64::crc16c_pmull", 128, {"pmull": 16}),
    ("crc16c pmull-eor3", "arm64/crc_pmull_eor3.cpp", "arm64::crc16c_pmull_eor3", 128, {"pmull": 16}),
    ("crc16c portable", "crc16c.cpp", "crc16c_kernels::portable", 16, None),
    ("adler32 neon", "arm64/adler32_neon.cpp", "arm64::adler32_neon", 64, {"uaddw": 8}),
    ("adler32 dotprod", "arm64/adler32_dotprod.cpp", "arm64::adler32_dotprod", 128, {"udot": 16}),
    ("adler32 portable", "adler32.cpp", "adler32_kernels::portable", 32, None),
]

# apple-m1: LLVM's Apple model (Cyclone and later); cortex-a57: LLVM 14 uses
# this model for the A72, A76, X1 and Neoverse N1, N2 and V1 too; ampere1:
# a server core with a model of its own.
DEFAULT_CPUS = ["apple-m1", "cortex-a57", "ampere1"]

CXX = "aarch64-linux-gnu-g++"
MCA_ATTRIBUTES = "+crc,+crypto,+sha3,+dotprod"


def unit_flags():
    """The flags of every arm64 kernel unit, from checksum/arm64/CMakeLists.txt."""
    flags = {}
    text = (CHECKSUM / "arm64" / "CMakeLists.txt").read_text()
    for source, words in re.findall(r"tarvo_add_kernel_unit\((\S+)\s+([^)]*)\)", text):
        flags["arm64/" + source] = words.split()
    return flags


def assembly(source, flags, units):
    # The definitions of the build: the page of the folder, and every unit
    # built (TARVO_IF_BUILT in the page's lists).
    built = ['-DTARVO_CPU_PAGE="arm64/cpu.h"'] + [f"-DTARVO_KERNEL_{pathlib.Path(unit).stem.upper()}=1" for unit in units]
    command = [CXX, "-std=c++20", "-O3", "-S", "-o", "-", f"-I{CHECKSUM}", *built, *flags, str(CHECKSUM / source)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def demangle(names):
    result = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True)
    return dict(zip(names, result.stdout.split("\n")))


def function_body(asm, function):
    """The instruction lines of `function` (demangled name, no arguments),
    or of the function it hands over to by a tail call."""
    lines = asm.splitlines()
    labels = [line[:-1] for line in lines if re.match(r"^[_A-Za-z][\w.$]*:$", line)]
    names = demangle(labels)

    def body_at(label):
        start = lines.index(label + ":")
        return list(itertools.takewhile(lambda line: not line.startswith("\t.size"), lines[start + 1:]))

    for label in labels:
        if names.get(label, "").split("(")[0] == function:
            body = body_at(label)
            calls = [line.split()[1] for line in body if re.match(r"^\tb\s+[_A-Za-z]", line)]
            if len(calls) == 1 and calls[0] in labels and not any(re.match(r"^\.L\d+:$", line) for line in body):
                return body_at(calls[0])
            return body
    sys.exit(f"{function} not found")


def mnemonic(line):
    return re.sub(r"2$", "", line.split()[0])


def main_loop(body, key):
    """The innermost loop (a label with a conditional branch back to it, no
    other loop inside, and no return) that `key` tells, as KERNELS says."""
    positions = {line[:-1]: i for i, line in enumerate(body) if re.match(r"^\.L\w+:$", line)}
    loops = []
    for end, line in enumerate(body):
        match = re.match(r"^\s+(b\.?(?:eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)|cbn?z|tbn?z)\s+(?:.*,\s*)?(\.L\w+)$", line)
        if match and match.group(2) in positions and positions[match.group(2)] < end:
            if not any("\tret" in line for line in body[positions[match.group(2)]:end]):
                loops.append((positions[match.group(2)], end))
    innermost = [(s, e) for s, e in loops if not any(s <= s2 and e2 <= e and (s2, e2) != (s, e) for s2, e2 in loops)]
    instructions = [[line for line in body[s + 1:e + 1] if line.startswith("\t") and not line.startswith("\t.")]
                    for s, e in innermost]
    if key is None:
        return max(instructions, key=len)
    found = [loop for loop in instructions
             if all(sum(mnemonic(line) == name for line in loop) == count for name, count in key.items())]
    if len(found) != 1:
        sys.exit(f"{len(found)} loops with {key}")
    return found[0]


def mca(loop, cpu):
    with tempfile.NamedTemporaryFile("w", suffix=".s") as source:
        source.write("\n".join(loop) + "\n")
        source.flush()
        command = ["llvm-mca", "-mtriple=aarch64", f"-mcpu={cpu}", f"-mattr={MCA_ATTRIBUTES}",
                   "-iterations=500", "-instruction-info", source.name]
        return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def estimate(report):
    """Cycles per pass as llvm-mca simulates them; the bound that the
    throughput of the loop's instructions sets (llvm-mca's block reciprocal
    throughput: the cycles that the busiest pipe needs per pass); and the
    instruction that takes most of that pipe."""
    iterations = int(re.search(r"^Iterations:\s+(\d+)", report, re.M).group(1))
    cycles = int(re.search(r"^Total Cycles:\s+(\d+)", report, re.M).group(1))
    bound = float(re.search(r"^Block RThroughput:\s+([\d.]+)", report, re.M).group(1))
    per_iteration = report.split("Resource pressure per iteration:")[1].splitlines()
    pressure = [0.0 if cell == "-" else float(cell) for cell in per_iteration[2].split()]
    busiest = pressure.index(max(pressure))
    by_instruction = report.split("Resource pressure by instruction:")[1].splitlines()[2:]
    share = collections.Counter()
    for line in by_instruction:
        cells = line.split()
        if len(cells) <= len(pressure):
            break
        if cells[busiest] != "-":
            share[re.sub(r"2$", "", cells[len(pressure)])] += float(cells[busiest])  # PMULL2 is a PMULL
    return cycles / iterations, share.most_common(1)[0][0], bound


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cpus", default=",".join(DEFAULT_CPUS))
    parser.add_argument("--show-loops", action="store_true", help="print each measured loop")
    args = parser.parse_args()
    for tool in (CXX, "llvm-mca", "c++filt"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed")
    cpus = args.cpus.split(",")
    flags = unit_flags()
    print("Estimates by llvm-mca, bytes per cycle of each main loop; in brackets the")
    print("instruction that limits it, the bound that its throughput sets, and the")
    print("estimate as a share of that bound.\n")
    print(f"| kernel | bytes/pass | {' | '.join(cpus)} |")
    print(f"|---|---|{'---|' * len(cpus)}")
    for name, source, function, pass_bytes, key in KERNELS:
        loop = main_loop(function_body(assembly(source, flags.get(source, ["-march=armv8-a"]), flags), function), key)
        if args.show_loops:
            print(f"\n{name}:\n" + "\n".join(loop) + "\n", file=sys.stderr)
        cells = []
        for cpu in cpus:
            cycles, limiting, bound = estimate(mca(loop, cpu))
            cells.append(f"{pass_bytes / cycles:.2f} ({limiting} {pass_bytes / bound:.2f}, {bound / cycles:.0%})")
        print(f"| {name} | {pass_bytes} | {' | '.join(cells)} |")


if __name__ == "__main__":
    main()
