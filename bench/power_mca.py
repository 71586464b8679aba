#!/usr/bin/env python3
"""Speed estimates of the ppc64el kernels without POWER hardware.

The POWER counterpart of bench/arm_mca.py, whose reading of the assembly
and of llvm-mca's report it shares: cross-compiles each unit as the build
does (the engines' flags, then the unit's own from its tarvo_add_kernel_unit
line in checksum/power/CMakeLists.txt), takes the main loop of each kernel
from the assembly, and runs llvm-mca on it for POWER models. For each it
prints bytes per cycle as llvm-mca estimates it, the instruction that loads
the loop's busiest pipe, and the bound that pipe's throughput sets. The
portable kernels are measured the same way.

These are estimates of a model, not measurements. On a POWER machine, build
with `cmake --workflow --preset default` and run build/bin/engines_bench
for real figures.

Usage: bench/power_mca.py [--cpus pwr9,pwr10] [--show-loops]
Needs powerpc64le-linux-gnu-g++ and llvm-mca (Debian: g++-powerpc64le-linux-gnu, llvm).
"""

import argparse
import itertools
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from arm_mca import demangle, estimate  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
CHECKSUM = ROOT / "checksum"

# Kernel, the unit that holds it, the function whose loop is measured, the
# bytes that one pass of that loop consumes, and how to tell the loop: the
# innermost loop with these counts of these instructions, or for the
# portable kernels the longest one. Adler-32's loop is in the run of its
# unit, which GCC keeps out of line.
KERNELS = [
    ("crc32 vpmsum", "power/crc_vpmsum.cpp", "power::crc32_vpmsum", 128, {"vpmsumd": 8}),
    ("crc32 portable", "crc32.cpp", "crc32_kernels::portable", 16, None),
    ("crc16c vpmsum", "power/crc_vpmsum.cpp", "power::crc16c_vpmsum", 128, {"vpmsumd": 8}),
    ("crc16c portable", "crc16c.cpp", "crc16c_kernels::portable", 16, None),
    ("adler32 vsx", "power/adler32_vsx.cpp", "adler32_runs::totals (anonymous namespace)::sum_passes<4ul, 2ul>", 128, {"vmsumubm": 8}),
    ("adler32 portable", "adler32.cpp", "adler32_kernels::portable", 32, None),
]

# pwr9: POWER9, LLVM's scheduling model closest to the POWER8 instructions
# the units are built for; pwr10 has a model of its own in LLVM 14 too.
DEFAULT_CPUS = ["pwr9"]

CXX = "powerpc64le-linux-gnu-g++"
# What checksum/power/CMakeLists.txt gives every unit of the engines.
ENGINE_FLAGS = ["-mno-crypto"]


def unit_flags():
    """The flags of each kernel unit, by its path under checksum/."""
    flags = {}
    text = (CHECKSUM / "power" / "CMakeLists.txt").read_text()
    for source, words in re.findall(r"tarvo_add_kernel_unit\((\S+)\s+([^)]*)\)", text):
        flags[f"power/{source}"] = words.split()
    return flags


def assembly(source, flags, units):
    """The assembly of `source`, with the definitions that name the page and
    tell it which units the build has (checksum/CMakeLists.txt,
    cmake/KernelUnits.cmake)."""
    built = ['-DTARVO_CPU_PAGE="power/cpu.h"'] + [f"-DTARVO_KERNEL_{pathlib.Path(unit).stem.upper()}=1" for unit in units]
    command = [CXX, "-std=c++20", "-O3", "-S", "-o", "-", f"-I{CHECKSUM}", *built, *ENGINE_FLAGS, *flags,
               str(CHECKSUM / source)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def function_body(asm, function):
    """The instruction lines of `function` (its demangled name up to the
    arguments), or, where it has no loop of its own and calls one function
    of the unit (bl), of that function."""
    lines = asm.splitlines()
    labels = [line[:-1] for line in lines if re.match(r"^[_A-Za-z][\w.$]*:$", line)]
    names = demangle(labels)

    def body_at(label):
        start = lines.index(label + ":")
        return list(itertools.takewhile(lambda line: not line.startswith("\t.size"), lines[start + 1:]))

    for label in labels:
        if names.get(label, "").startswith(function + "("):
            body = body_at(label)
            calls = [line.split()[1] for line in body if re.match(r"^\tbl?\s+[_A-Za-z]", line)]
            if len(calls) == 1 and calls[0] in labels and not any(re.match(r"^\.L\d+:$", line) for line in body):
                return body_at(calls[0])
            return body
    sys.exit(f"{function} not found")


def main_loop(body, key):
    """The innermost loop (a label with a conditional branch back to it, no
    other loop inside, and no return) that `key` tells, as KERNELS says."""
    positions = {line[:-1]: i for i, line in enumerate(body) if re.match(r"^\.L\w+:$", line)}
    loops = []
    for end, line in enumerate(body):
        match = re.match(r"^\t(bdnz|b(?:eq|ne|lt|gt|le|ge))\s+(?:\d+,)?(\.L\w+)$", line)
        if match and match.group(2) in positions and positions[match.group(2)] < end:
            if not any(line.startswith("\tblr") for line in body[positions[match.group(2)]:end]):
                loops.append((positions[match.group(2)], end))
    innermost = [(s, e) for s, e in loops if not any(s <= s2 and e2 <= e and (s2, e2) != (s, e) for s2, e2 in loops)]
    instructions = [[line for line in body[s + 1:e + 1] if line.startswith("\t") and not line.startswith("\t.")]
                    for s, e in innermost]
    if key is None:
        return max(instructions, key=len)
    found = [loop for loop in instructions
             if all(sum(line.split()[0] == name for line in loop) == count for name, count in key.items())]
    if len(found) != 1:
        sys.exit(f"{len(found)} loops with {key}")
    return found[0]


def mca(loop, cpu):
    with tempfile.NamedTemporaryFile("w", suffix=".s") as source:
        source.write("\n".join(loop) + "\n")
        source.flush()
        command = ["llvm-mca", "-mtriple=powerpc64le", f"-mcpu={cpu}", "-iterations=500", "-instruction-info",
                   source.name]
        return subprocess.run(command, check=True, capture_output=True, text=True).stdout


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
        loop = main_loop(function_body(assembly(source, flags.get(source, []), flags), function), key)
        if args.show_loops:
            print(f"\n{name}:\n" + "\n".join(loop) + "\n", file=sys.stderr)
        cells = []
        for cpu in cpus:
            cycles, limiting, bound = estimate(mca(loop, cpu))
            cells.append(f"{pass_bytes / cycles:.2f} ({limiting} {pass_bytes / bound:.2f}, {bound / cycles:.0%})")
        print(f"| {name} | {pass_bytes} | {' | '.join(cells)} |")


if __name__ == "__main__":
    main()
