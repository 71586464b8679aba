#!/usr/bin/env python3
"""Prints the Markdown table of the CRC catalogue of crcclass/tarvo/crc.h.

Usage: docs/catalogue_entries.py [crcclass/tarvo/crc.h]

Reads the lines of TARVO_CRC_CATALOGUE(X), one X(...) a CRC, so that the
list in docs/catalogue.md is made from the header and cannot drift from it.
"""

import re
import sys

path = sys.argv[1] if len(sys.argv) > 1 else "crcclass/tarvo/crc.h"
line = re.compile(r"X\((\w+), \"([^\"]+)\", (\d+), (\w+), (\w+), (\w+), (\w+), (\w+), (\w+), (\w+)\)")
print("| `tarvo::catalogue::` | width | poly | init | refin | refout | xorout | check | residue |")
print("|---|---|---|---|---|---|---|---|---|")
count = 0
for text in open(path, encoding="utf-8"):
    m = line.search(text)
    if m:
        identifier, name, width, poly, init, refin, refout, xorout, check, residue = m.groups()
        print(f"| `{identifier}` ({name}) | {width} | {poly} | {init} | {refin} | {refout} | {xorout} | {check} | {residue} |")
        count += 1
print(f"\n{count} entries.")
