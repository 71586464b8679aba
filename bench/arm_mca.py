#!/usr/bin/env python3
"""Speed estimates of the ARM kernels, 64-bit and 32-bit, of the POWER,
s390x and 64-bit RISC-V kernels, without that hardware, and of the x86
kernels on x86 processors other than this one.

Cross-compiles each kernel unit as the build does (the flags come from its
tarvo_add_kernel_unit line in the CMakeLists.txt under checksum/), takes the
main loop of each kernel from the assembly, and runs llvm-mca on it for CPU
models that have scheduling data. For each it prints bytes per cycle as
llvm-mca estimates it, the instruction that loads the loop's busiest pipe,
and the bound that pipe's throughput sets. The portable kernels are measured
the same way.

These are estimates of a model, not measurements. On an ARM, POWER, s390x
or RISC-V machine, build with `cmake --workflow --preset default` and run
build/bin/engines_bench for real figures.

Usage: bench/arm_mca.py [--target arm64|arm32|power|s390x|riscv64|x86] [--cpus apple-m1,cortex-a57,...] [--show-loops]
Needs llvm-mca (Debian: llvm) and the target's cross compiler:
aarch64-linux-gnu-g++ (g++-aarch64-linux-gnu) for arm64,
arm-linux-gnueabihf-g++ (g++-arm-linux-gnueabihf) for arm32,
powerpc64le-linux-gnu-g++ (g++-powerpc64le-linux-gnu) for power,
s390x-linux-gnu-g++ (g++-s390x-linux-gnu) for s390x,
riscv64-linux-gnu-g++ (g++-riscv64-linux-gnu) for riscv64, and the host's
g++ for x86 (64-bit).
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
# program's CRCs fold with their families' kernels (the family rows below).
ARM64_KERNELS = [
    ("crc32 crc32-pmull, chunks", "arm64/crc32_pmull.cpp", "arm64::crc32_pmull", 248, {"pmull": 16, "crc32x": 15}),
    ("crc32 crc32-pmull-eor3, chunks", "arm64/crc32_pmull_eor3.cpp", "arm64::crc32_pmull_eor3", 248,
     {"pmull": 16, "crc32x": 15}),
    ("crc32 crc32", "arm64/crc32_armv8.cpp", "arm64::crc32_armv8", 24, {"crc32x": 3}),
    ("crc32c crc32c-pmull, chunks", "arm64/crc32_pmull.cpp", "arm64::crc32c_pmull", 248, {"pmull": 16, "crc32cx": 15}),
    ("crc32c crc32c-pmull-eor3, chunks", "arm64/crc32_pmull_eor3.cpp", "arm64::crc32c_pmull_eor3", 248,
     {"pmull": 16, "crc32cx": 15}),
    ("crc32c crc32c", "arm64/crc32_armv8.cpp", "arm64::crc32c_armv8", 24, {"crc32cx": 3}),
    ("crc32 portable", "portable.cpp", "crc32_kernels::portable", 16, None),
    ("crc16_spi_fujitsu portable", "portable.cpp", "crc16_spi_fujitsu_kernels::portable", 16, None),
    ("adler32 neon", "arm64/adler32_neon.cpp", "arm64::adler32_neon", 64, {"uaddw": 8}),
    ("adler32 dotprod", "arm64/adler32_dotprod.cpp", "arm64::adler32_dotprod", 128, {"udot": 16}),
    ("adler32 portable", "portable.cpp", "adler32_kernels::portable", 32, None),
]

# The 32-bit kernels, in Thumb-2 as the armhf compiler emits them.
ARM32_KERNELS = [
    ("crc32 crc32", "arm32/crc32_armv8.cpp", "arm32::crc32_armv8", 24, {"crc32w": 6}),
    ("crc32c crc32c", "arm32/crc32_armv8.cpp", "arm32::crc32c_armv8", 24, {"crc32cw": 6}),
    ("crc32 portable", "portable.cpp", "crc32_kernels::portable", 16, None),
    ("crc16_spi_fujitsu portable", "portable.cpp", "crc16_spi_fujitsu_kernels::portable", 16, None),
    ("adler32 neon", "arm32/adler32_neon.cpp", "arm32::adler32_neon", 64, {"vaddw.u8": 8}),
    ("adler32 portable", "portable.cpp", "adler32_kernels::portable", 32, None),
]

# The little-endian POWER kernels. Adler-32's loop is in the run of its
# unit, which GCC keeps out of line.
POWER_KERNELS = [
    ("crc32 portable", "portable.cpp", "crc32_kernels::portable", 16, None),
    ("crc16_spi_fujitsu portable", "portable.cpp", "crc16_spi_fujitsu_kernels::portable", 16, None),
    ("adler32 vsx", "power/adler32_vsx.cpp", "adler32_runs::totals sum_passes<4ul, 2ul>", 128, {"vmsumubm": 8}),
    ("adler32 portable", "portable.cpp", "adler32_kernels::portable", 32, None),
]

# The s390x kernels.
S390X_KERNELS = [
    ("crc32 portable", "portable.cpp", "crc32_kernels::portable", 16, None),
    ("crc16_spi_fujitsu portable", "portable.cpp", "crc16_spi_fujitsu_kernels::portable", 16, None),
    ("adler32 vector", "s390x/adler32_vector.cpp", "vector_step::run", 64, {"vsumb": 4}),
    ("adler32 portable", "portable.cpp", "adler32_kernels::portable", 32, None),
]

# The CRC families' kernels on POWER, in the POWER8 and POWER9 units (the
# POWER8 unit folds sixteen blocks a pass in the reflected order, eight in
# the normal one), and on s390x (the reflected loop byte-reverses its
# blocks), beside the portable family kernels, each list's first rows.
FAMILY_PORTABLE = [(f"family {order} portable", "crc_family.cpp", f"crc_{order}_slice", 8, None)
                   for order in ("reflected", "normal")]
POWER_KERNELS = [
    ("family reflected vpmsum-power9", "power/crc_family_vpmsum_power9.cpp", "power::crc_reflected_vpmsum_power9", 256,
     {"vpmsumd": 16}),
    ("family reflected vpmsum", "power/crc_family_vpmsum.cpp", "power::crc_reflected_vpmsum", 256, {"vpmsumd": 16}),
    ("family normal vpmsum-power9", "power/crc_family_vpmsum_power9.cpp", "power::crc_normal_vpmsum_power9", 256,
     {"vpmsumd": 16}),
    ("family normal vpmsum", "power/crc_family_vpmsum.cpp", "power::crc_normal_vpmsum", 128, {"vpmsumd": 8}),
] + FAMILY_PORTABLE + POWER_KERNELS
S390X_KERNELS = [
    ("family reflected vgfm", "s390x/crc_family_vgfm.cpp", "s390x::crc_reflected_vgfm", 128, {"vgfmag": 8, "vperm": 8}),
    ("family normal vgfm", "s390x/crc_family_vgfm.cpp", "s390x::crc_normal_vgfm", 128, {"vgfmag": 8, "vperm": 0}),
] + FAMILY_PORTABLE + S390X_KERNELS
# The CRC families' kernels on ARM: eight blocks a pass on arm64, with PMULL
# and with PMULL and EOR3, four on arm32.
ARM64_KERNELS = [
    (f"family {order} {level}", f"arm64/crc_family_{unit}.cpp", f"arm64::crc_{order}_{unit}", 128, {"pmull": 16})
    for order in ("reflected", "normal") for level, unit in (("pmull-eor3", "pmull_eor3"), ("pmull", "pmull"))
] + FAMILY_PORTABLE + ARM64_KERNELS
ARM32_KERNELS = [
    (f"family {order} pmull", "arm32/crc_family_pmull.cpp", f"arm32::crc_{order}_pmull", 64, {"vmull.p64": 8})
    for order in ("reflected", "normal")
] + FAMILY_PORTABLE + ARM32_KERNELS
# The 64-bit RISC-V folding of the CRC families (Zbc), and the portable
# kernel of the reflected order that it replaces; the normal order's calls
# libgcc's byte reversal (__bswapdi2: RV64GC has none), which
# llvm-mca cannot follow.
RISCV64_KERNELS = [
    ("crc reflected zbc", "riscv64/crc_family_zbc.cpp", "riscv64::crc_reflected_zbc", 64, {"clmul": 8, "clmulh": 8}),
    ("crc normal zbc", "riscv64/crc_family_zbc.cpp", "riscv64::crc_normal_zbc", 64, {"clmul": 8, "clmulh": 8}),
    ("crc reflected portable", "crc_family.cpp", "crc_reflected_slice", 8, None),
]

# The x86 kernels of CRC-32C beside the folding of each width, and the
# reflected family's folding of that width alone, 64-bit. The chunks of
# sse42-pclmul and sse42-avx2-vpclmul fold 128 and 256 bytes a pass beside
# three chains of eight words; sse42-avx512-vpclmul has none, its loop is
# the family's.
X86_KERNELS = [
    ("family reflected pclmul", "x86/crc_family_pclmul.cpp", "x86::crc_reflected_pclmul", 128, {"pclmulqdq": 16}),
    ("crc32c sse42-pclmul, chunks", "x86/crc32c_pclmul.cpp", "x86::crc32c_pclmul", 320,
     {"pclmulqdq": 16, "crc32q": 24}),
    ("family reflected avx2-vpclmul", "x86/crc_family_vpclmul_avx2.cpp", "x86::crc_reflected_vpclmul_avx2", 256,
     {"vpclmulqdq": 16}),
    ("crc32c sse42-avx2-vpclmul, chunks", "x86/crc32c_vpclmul_avx2.cpp", "x86::crc32c_vpclmul_avx2", 448,
     {"vpclmulqdq": 16, "crc32q": 24}),
    ("family reflected avx512-vpclmul", "x86/crc_family_vpclmul_avx512.cpp", "x86::crc_reflected_vpclmul_avx512", 512,
     {"vpclmulqdq": 16}),
    ("crc32c sse42", "x86/crc32c_sse42.cpp", "x86::crc32c_sse42", 24, {"crc32q": 3}),
]

# For each target: its compiler, the flags that every unit of the engines
# has before its own (only POWER has some), the flags of the units that name
# none (the portable ones), llvm-mca's triple and attributes, the CPU
# models, the kernels, and how its assembly writes a return, a tail call, a
# conditional branch to a label and a jump. 64-bit ARM: apple-m1: LLVM's
# Apple model (Cyclone and later); cortex-a57: LLVM 14 uses this model for
# the A72, A76, X1 and Neoverse N1, N2 and V1 too; ampere1: a server core
# with a model of its own. 32-bit ARM: cortex-a72, an ARMv8 core as in the
# Raspberry Pi 4 and 400 (LLVM 14 models it with the Cortex-A57's data); a
# return is BX LR or a load of PC. POWER: pwr9, LLVM's scheduling model
# closest to the POWER8 instructions the units are built for (pwr10 has a
# model of its own in LLVM 14 too); a function that calls one other (BL)
# and has no loop hands over to it, as a tail call does. s390x: z13, the
# first with the vector facility, and z15. 64-bit RISC-V: sifive-u74,
# LLVM 14's SiFive-7 model (in order, two instructions a cycle, one pipe
# with the multiplier), for which the Zbc loops are scheduled
# (rocket-rv64, which issues one at a time, may be asked for with --cpus).
# LLVM 14 has no data for Zbb or Zbc, so `stand_ins` names for each of
# those instructions one that LLVM 14 places on the same pipe with the same
# latency, as later LLVM's SiFive-7 model places them: clmul and clmulh as
# mul and mulhu (the multiplier's pipe), rev8 as an ALU operation on
# either pipe.
# x86 (64-bit): the host's compiler; haswell and skylake, LLVM's models of
# Intel's cores from Haswell to Skylake; znver2 and znver3, AMD's Zen 2 and
# Zen 3; icelake-server, the first with VPCLMULQDQ and AVX-512 (a model
# without the loop's instructions gives no figure). LLVM 14's znver1 and
# znver2 models have no data for PCLMULQDQ: they take it for an unknown
# instruction of 100 cycles, so their figures of a folding loop mean
# nothing (Zen 1 and 2 multiply as Zen 3 does, two cycles a product).
ARM_BRANCH = r"b\.?(?:eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)|cbn?z|tbn?z"
TARGETS = {
    "arm64": dict(cxx="aarch64-linux-gnu-g++", portable_flags=["-march=armv8-a"], triple="aarch64",
                  attributes="+crc,+crypto,+sha3,+dotprod", cpus=["apple-m1", "cortex-a57", "ampere1"],
                  kernels=ARM64_KERNELS, ret=r"^\tret", jump=None, tail_call=r"^\tb\s+[_A-Za-z]", branch=ARM_BRANCH),
    "arm32": dict(cxx="arm-linux-gnueabihf-g++", portable_flags=[], triple="thumbv8a-linux-gnueabihf",
                  attributes="+crc,+crypto,+neon", cpus=["cortex-a72"], kernels=ARM32_KERNELS,
                  ret=r"^\t(bx\tlr|pop\t\{.*pc\}|ldr\tpc)", jump=None, tail_call=r"^\tb\s+[_A-Za-z]", branch=ARM_BRANCH),
    "power": dict(cxx="powerpc64le-linux-gnu-g++", engine_flags=["-mno-crypto"], portable_flags=[],
                  triple="powerpc64le", attributes="", cpus=["pwr9"], kernels=POWER_KERNELS, ret=r"^\tblr",
                  jump=None, tail_call=r"^\tbl?\s+[_A-Za-z]", branch=r"bdnz|b(?:eq|ne|lt|gt|le|ge)"),
    "s390x": dict(cxx="s390x-linux-gnu-g++", portable_flags=[], triple="s390x", attributes="",
                  cpus=["z13", "z15"], kernels=S390X_KERNELS, ret=r"^\tbr\t%r14", jump="j", tail_call=r"^\tjg\s+[_A-Za-z]",
                  branch=r"brctg?|j(?:e|ne|h|l|he|le|nh|nl|lh|o|no)|c[lg]{0,2}[ri]{0,2}j(?:e|ne|h|l|he|le|nh|nl|lh)"),
    "x86": dict(cxx="g++", portable_flags=[], triple="x86_64", attributes="",
                cpus=["haswell", "skylake", "znver2", "znver3", "icelake-server"], kernels=X86_KERNELS, ret=r"^\tret", split_loads=("crc32q",),
                jump="jmp", tail_call=r"^\tjmp\s+[_A-Za-z]", branch=r"j(?:n?[ezsbalgcop]|n?[abgl]e|pe|po)"),
    "riscv64": dict(cxx="riscv64-linux-gnu-g++", portable_flags=[], triple="riscv64", attributes="+m",
                    cpus=["sifive-u74"], kernels=RISCV64_KERNELS, ret=r"^\t(jr\tra|ret)",
                    jump="j", tail_call=r"^\ttail\s+[_A-Za-z]", branch=r"b(?:eq|ne|ltu?|geu?|gtu?|leu?)z?",
                    stand_ins={"clmul": "mul\t{0}, {1}, {2}", "clmulh": "mulhu\t{0}, {1}, {2}", "rev8": "xori\t{0}, {1}, -1"}),
}


def unit_flags():
    """The flags of every kernel unit, from the CMakeLists.txt under
    checksum/, by its path from there."""
    flags = {}
    for lists in CHECKSUM.rglob("CMakeLists.txt"):
        folder = lists.parent.relative_to(CHECKSUM)
        text = lists.read_text()
        # Flags may be named by a variable of the same file: set(name flags).
        variables = dict(re.findall(r"^set\((\w+)\s+([^)]*)\)", text, re.M))
        for source, words in re.findall(r"tarvo_add_kernel_unit\((\S+)\s+([^)]*)\)", text):
            words = re.sub(r"\$\{(\w+)\}", lambda m: variables[m.group(1)], words)
            flags[(folder / source).as_posix()] = words.split()
    return flags


def definitions(folder, flags):
    """What the build defines for the engines: the page of the folder, and
    every kernel unit built."""
    stems = {pathlib.PurePosixPath(source).stem.upper() for source in flags}
    return [f'-DTARVO_CPU_PAGE="{folder}/cpu.h"', *(f"-DTARVO_KERNEL_{stem}=1" for stem in sorted(stems))]


def assembly(cxx, source, flags, defines):
    command = [cxx, "-std=c++20", "-O3", "-S", "-o", "-", f"-I{CHECKSUM}", *defines, *flags, str(CHECKSUM / source)]
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def demangle(names):
    result = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True)
    return dict(zip(names, result.stdout.split("\n")))


def function_body(asm, function, target):
    """The instruction lines of `function` (demangled name, no arguments,
    no unnamed namespace, inside the engines' namespace), or of the function
    it hands over to by a tail call."""
    lines = asm.splitlines()
    labels = [line[:-1] for line in lines if re.match(r"^[_A-Za-z][\w.$]*:$", line)]
    names = demangle(labels)

    def body_at(label):
        start = lines.index(label + ":")
        return list(itertools.takewhile(lambda line: not line.startswith("\t.size"), lines[start + 1:]))

    for label in labels:
        name = names.get(label, "").replace("(anonymous namespace)::", "").split("(")[0]
        if name.removeprefix("tarvo::engines::") == function:
            body = body_at(label)
            # A tail call may name its target with "@PLT" or, on 32-bit ARM, "(PLT)".
            calls = [re.split(r"[@(]", line.split()[1])[0] for line in body if re.match(target["tail_call"], line)]
            if len(calls) == 1 and calls[0] in labels and not any(re.match(r"^\.L\d+:$", line) for line in body):
                return body_at(calls[0])
            return body
    sys.exit(f"{function} not found")


def mnemonic(line):
    return re.sub(r"2$", "", line.split()[0])


def main_loop(body, key, target):
    """The innermost loop (a label with a conditional branch back to it, no
    other loop inside, and no return) that `key` tells, as KERNELS says. A
    branch may also go back through a block of its own that ends with a
    jump back (GCC places some s390x loops so): its instructions count as
    the loop's."""
    positions = {line[:-1]: i for i, line in enumerate(body) if re.match(r"^\.L\w+:$", line)}
    instruction = lambda line: line.startswith("\t") and not line.startswith("\t.")

    def back_through(label):
        """The instructions of the block at `label` and the label it jumps
        back to, where that block is a few instructions and a jump."""
        following = itertools.takewhile(lambda line: not line.endswith(":"), body[positions[label] + 1:])
        block = [line for line in following if instruction(line)][:4]
        jump = re.match(rf"^\t(?:{target['jump']})\s+(\.L\w+)$", block[-1]) if block and target["jump"] else None
        return (block[:-1], jump.group(1)) if jump and jump.group(1) in positions else ([], label)

    loops = []
    for end, line in enumerate(body):
        match = re.match(rf"^\s+({target['branch']})\s+(?:.*,\s*)?(\.L\w+)$", line)
        if not match or match.group(2) not in positions:
            continue
        extra, start = back_through(match.group(2)) if positions[match.group(2)] > end else ([], match.group(2))
        if positions[start] < end and not any(re.match(target["ret"], line) for line in body[positions[start]:end]):
            loops.append((positions[start], end, extra))
    innermost = [(s, e, x) for s, e, x in loops
                 if not any(s <= s2 and e2 <= e and (s2, e2) != (s, e) for s2, e2, _ in loops)]
    instructions = [[line for line in body[s + 1:e + 1] if instruction(line)] + x for s, e, x in innermost]
    if key is None:
        return max(instructions, key=len)
    found = [loop for loop in instructions
             if all(sum(mnemonic(line) == name for line in loop) == count for name, count in key.items())]
    if len(found) != 1:
        sys.exit(f"{len(found)} loops with {key}")
    return found[0]


def stand_in(line, target):
    """The instruction that llvm-mca is given for `line`: the same, or the
    target's stand-in for an instruction that its models lack, its operands
    put in place."""
    cells = line.split(None, 1)
    replacement = target.get("stand_ins", {}).get(cells[0]) if cells else None
    if replacement is None:
        return line
    return "\t" + replacement.format(*(word.strip() for word in cells[1].split(",")))


def split_loads(loop, target):
    """The loop with each of the target's `split_loads` instructions that
    reads memory given as a load into a register that the loop leaves free
    and the instruction on that register. LLVM 14's Intel models count the
    load's latency into CRC32's dependence on its register operand, which
    the processors do not (a chain of CRC32 with a memory operand takes 3
    cycles a step, as with a register)."""
    names = target.get("split_loads", ())
    if not names:
        return loop
    free = next(r for r in ("%r15", "%r14", "%r13", "%r12", "%rbp", "%rbx", "%r11", "%r10")
                if not re.search(rf"{r[:-1] if r[-1] == 'd' else r}\b|{r}d\b", "\n".join(loop)))
    result = []
    for line in loop:
        match = re.match(r"^\t(\w+)\t(\S*\(.*\)), (%\w+)$", line)
        if match and match.group(1) in names:
            result += [f"\tmovq\t{match.group(2)}, {free}", f"\t{match.group(1)}\t{free}, {match.group(3)}"]
        else:
            result.append(line)
    return result


def mca(loop, cpu, target):
    with tempfile.NamedTemporaryFile("w", suffix=".s") as source:
        source.write("\n".join(stand_in(line, target) for line in split_loads(loop, target)) + "\n")
        source.flush()
        attributes = [f"-mattr={target['attributes']}"] if target["attributes"] else []
        command = ["llvm-mca", f"-mtriple={target['triple']}", f"-mcpu={cpu}", *attributes,
                   "-iterations=500", "-instruction-info", source.name]
        result = subprocess.run(command, capture_output=True, text=True)
        # A CPU model without the loop's instructions (x86: AVX-512 on
        # Haswell) has no figure.
        if result.returncode != 0 and "unsupported instruction" in result.stderr:
            return None
        result.check_returncode()
        return result.stdout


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
    parser.add_argument("--target", choices=sorted(TARGETS), default="arm64")
    parser.add_argument("--cpus", help="CPU models, comma-separated (default: the target's)")
    parser.add_argument("--show-loops", action="store_true", help="print each measured loop")
    args = parser.parse_args()
    target = TARGETS[args.target]
    for tool in (target["cxx"], "llvm-mca", "c++filt"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed")
    cpus = args.cpus.split(",") if args.cpus else target["cpus"]
    flags = unit_flags()
    print("Estimates by llvm-mca, bytes per cycle of each main loop; in brackets the")
    print("instruction that limits it, the bound that its throughput sets, and the")
    print("estimate as a share of that bound.\n")
    print(f"| kernel | bytes/pass | {' | '.join(cpus)} |")
    print(f"|---|---|{'---|' * len(cpus)}")
    for name, source, function, pass_bytes, key in target["kernels"]:
        unit = assembly(target["cxx"], source,
                        [*target.get("engine_flags", []), *flags.get(source, target["portable_flags"])],
                        definitions(args.target, flags))
        loop = main_loop(function_body(unit, function, target), key, target)
        if args.show_loops:
            print(f"\n{name}:\n" + "\n".join(loop) + "\n", file=sys.stderr)
        cells = []
        for cpu in cpus:
            report = mca(loop, cpu, target)
            if report is None:
                cells.append("-")
                continue
            cycles, limiting, bound = estimate(report)
            cells.append(f"{pass_bytes / cycles:.2f} ({limiting} {pass_bytes / bound:.2f}, {bound / cycles:.0%})")
        print(f"| {name} | {pass_bytes} | {' | '.join(cells)} |")


if __name__ == "__main__":
    main()
