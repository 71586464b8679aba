#!/usr/bin/env python3
"""The CRC engine of tarvo/crc.h against crcmod, a second oracle.

Usage: crc_oracle.py COMMAND...

COMMAND runs tests/crc_values (through an emulator where the build is for
another processor). crcmod (Debian: python3-crcmod) computes CRCs of widths
8, 16, 24, 32 and 64 whose input and output share their bit order. Checked:
each catalogue entry that crcmod.predefined also lists, by its parameters,
has crcmod's check value; and random parameters of those widths over
random data of 0 to 2000 bytes give crcmod's CRC, in one call and in two.
Exits 0 when every value agrees, 1 otherwise.
"""

import random
import subprocess
import sys

import crcmod
import crcmod.predefined


def reflect(value, bits):
    return int(format(value, "0%db" % bits)[::-1], 2)


def crcmod_function(width, poly, init, reflected, xorout):
    # crcmod's initial value is the register XORed with the final XOR, in
    # the register's own orientation.
    start = (reflect(init, width) if reflected else init) ^ xorout
    return crcmod.mkCrcFun((1 << width) | poly, initCrc=start, rev=reflected, xorOut=xorout)


def main():
    command = sys.argv[1:]
    failures = []

    listed = subprocess.run(command + ["catalogue"], capture_output=True, text=True, check=True).stdout
    catalogue = {}
    for line in listed.splitlines():
        name, width, poly, init, refin, refout, xorout, check = line.split()
        key = (int(width), int(poly, 16), int(init, 16), refin == "1", refout == "1", int(xorout, 16))
        catalogue[key] = (name, int(check, 16))
    matched = 0
    for name, _, poly, reflected, start, xorout, check in crcmod.predefined._crc_definitions_table:
        width = poly.bit_length() - 1
        poly &= (1 << width) - 1
        init = start ^ xorout
        if reflected:
            init = reflect(init, width)
        entry = catalogue.get((width, poly, init, reflected, reflected, xorout))
        if entry is None:
            continue
        matched += 1
        if entry[1] != check:
            failures.append("%s (crcmod %s): check %x, crcmod %x" % (entry[0], name, entry[1], check))
    print("%d catalogue entries are in crcmod.predefined too" % matched)
    if matched < 30:
        failures.append("only %d catalogue entries found in crcmod.predefined" % matched)

    rng = random.Random(2024)
    cases = []
    for _ in range(300):
        width = rng.choice([8, 16, 24, 32, 64])
        mask = (1 << width) - 1
        poly = rng.getrandbits(width) | 1
        init = rng.getrandbits(width)
        reflected = rng.random() < 0.5
        xorout = rng.getrandbits(width)
        data = bytes(rng.getrandbits(8) for _ in range(rng.choice([0, 1, 7, 15, 16, 17, 63, 64, 200, rng.randrange(2000)])))
        cases.append((width, poly & mask, init, reflected, xorout, data))
    lines = "".join(
        "%x %x %x %d %d %x %s\n" % (w, p, i, r, r, x, d.hex() or "-") for (w, p, i, r, x, d) in cases
    )
    output = subprocess.run(command, input=lines, capture_output=True, text=True, check=True).stdout.split("\n")
    for (w, p, i, r, x, d), got in zip(cases, output):
        expected = crcmod_function(w, p, i, r, x)(d)
        whole, pieces = (int(v, 16) for v in got.split())
        if whole != expected or pieces != expected:
            failures.append("width %d poly %x init %x reflected %d xorout %x, %d bytes: %x %x, crcmod %x"
                            % (w, p, i, r, x, len(d), whole, pieces, expected))
    print("%d random CRCs compared" % len(cases))

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
