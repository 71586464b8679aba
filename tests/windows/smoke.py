#!/usr/bin/env python3
"""Smoke test of the Windows build (preset windows) under wine.

Usage: smoke.py BUILD_DIR

Checks that tarvo.exe, lunek.exe and skavel.exe import no DLL beyond the
system's, then runs them under wine on a few files and lines of input and
compares their output bytes and exit statuses with values computed here:
CRC-32 and Adler-32 by zlib, CRC-16 bit by bit.

The programs read files in binary mode, so CR LF, 0x1A and zero bytes in a
file count as they are. Their standard streams are text streams, as for any
Windows console program: a line end goes out as CR LF, a CR LF read from
standard input is a line end, and 0x1A (Ctrl-Z) ends the input.

wine runs with a scratch prefix in BUILD_DIR/wine, no display and no
debugging output, so the test also runs as root in CI without a terminal.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def crc16(data):
    """CRC-16 over 0x1021 in augmented form from the preset 0xFFFF: the
    message and then 16 zero bits, shifted through the register one by one."""
    register = 0xFFFF
    for byte in data + b"\0\0":
        for bit in range(7, -1, -1):
            carry = register & 0x8000
            register = (register << 1 | byte >> bit & 1) & 0xFFFF
            if carry:
                register ^= 0x1021
    return register


def imported_dlls(exe):
    objdump = shutil.which("x86_64-w64-mingw32-objdump")
    dump = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1].lower() for line in dump.splitlines() if "DLL Name:" in line}


class Wine:
    def __init__(self, build):
        self.wine = shutil.which("wine")
        self.env = dict(os.environ,
                        WINEPREFIX=os.path.join(build, "wine"),
                        WINEDEBUG="-all",
                        # No Mono or Gecko to install: nothing here needs them.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("DISPLAY", None)
        # The first start creates the prefix and talks about it; do that
        # apart, so that the programs' standard error holds only their own.
        subprocess.run([self.wine, "wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)

    def run(self, exe, args, cwd, stdin=b""):
        done = subprocess.run([self.wine, exe, *args], cwd=cwd, env=self.env, input=stdin,
                              capture_output=True, timeout=120, check=False)
        return done.stdout, done.stderr, done.returncode

    def stop(self):
        subprocess.run([shutil.which("wineserver") or "wineserver", "-k"], env=self.env, check=False)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    exe = {name: os.path.join(build, "bin", name + ".exe") for name in ("tarvo", "lunek", "skavel")}

    for name, path in exe.items():
        extra = imported_dlls(path) - SYSTEM_DLLS
        check(not extra, f"{name}.exe needs no DLL beyond the system's, but imports {sorted(extra)}")

    # Past two of the 256 KiB pieces the programs read a file in.
    random_bytes = random.Random(12).randbytes(2 * 256 * 1024 + 70001)
    files = {
        "empty": b"",
        "check.txt": b"123456789",
        # Text-mode traps: CR LF, Ctrl-Z and zero bytes, in the name a blank.
        "crlf 1a 00.bin": b"one\r\ntwo\r\n\x1a\x00\x00three\r\x1a\n\x00\r\n\x1a",
        "ff100k": b"\xff" * 100000,
        "random": random_bytes,
    }
    paths = ["empty", "check.txt", "crlf 1a 00.bin", "missing", "ff100k", "random"]

    wine = Wine(build)
    try:
        with tempfile.TemporaryDirectory(dir=build) as work:
            for name, data in files.items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            run = lambda name, args, stdin=b"": wine.run(exe[name], args, work, stdin)

            tarvo_banner = b"tarvo v0.2.2 - check crc32 checksums.\r\n"
            for option, display, engine in (([], "CRC32", zlib.crc32), (["-a"], "ADLER32", zlib.adler32),
                                            (["-t"], "CRC16-CCITT", crc16)):
                out, err, status = run("tarvo", option + paths)
                expected = b"".join(b"%08x\t%s \t%s\r\n" % (engine(files[p]), display.encode(), p.encode())
                                    for p in paths if p in files) + b"\r\n"
                check(out == expected, f"tarvo {option}: output {out!r}, expected {expected!r}")
                check(err.startswith(tarvo_banner) and b"error : unable to open 'missing'\r\n" in err,
                      f"tarvo {option}: standard error {err!r}")
                check(status == 0, f"tarvo {option}: status {status}")

            out, err, status = run("tarvo", ["-h"])
            lines = out.split(b"\r\n")
            check(out.startswith(b"usage : \r\n\ttarvo [-option]") and len(lines) == 16 and lines[-1] == b""
                  and b"\n" not in out.replace(b"\r\n", b""), f"tarvo -h: output {out!r}")
            check(status == 16, f"tarvo -h: status {status}")
            out, err, status = run("tarvo", ["-x"])
            check(out == b"\r\nInvalid parameter(s), type 'tarvo -h' for more information\r\n\r\n",
                  f"tarvo -x: output {out!r}")
            check(status == 255, f"tarvo -x: status {status}")
            out, err, status = run("tarvo", [])
            check(status == 10 and out.startswith(b"usage : \r\n"), f"tarvo: status {status}, output {out!r}")

            out, err, status = run("lunek", paths)
            expected = b"".join(b"%08x\t%s\r\n" % (zlib.crc32(files.get(p, b"")), p.encode()) for p in paths)
            check(out == expected, f"lunek: output {out!r}, expected {expected!r}")
            check(err.startswith(b"lunek v0.1 - example application for TARVO class.\r\n")
                  and err.endswith(b"\r\n%d object(s) total, finished.\r\n\r\n" % len(paths)),
                  f"lunek: standard error {err!r}")
            check(status == 0, f"lunek: status {status}")
            out, err, status = run("lunek", [])
            check(out == b"" and err.endswith(b"usage : lunek file1 file2 ...\r\n\r\n") and status == 1,
                  f"lunek: status {status}, output {out!r}, standard error {err!r}")

            # The input line and what is left of it after the text stream's
            # translation and the line end's removal.
            for stdin, line in ((b"abc\r\n", b"abc"), (b"abc\n", b"abc"), (b"\r\n", b""),
                                (b"ab\r\ncd\r\n", b"ab"), (b"ab\0cd\r\n", b"ab"), (b"ab\x1acd\r\n", b"ab")):
                out, err, status = run("skavel", [], stdin)
                expected = b'Enter a string : \r\n%08x\t"%s"\r\n\r\n' % (zlib.crc32(line), line)
                check(out == expected, f"skavel <{stdin!r}: output {out!r}, expected {expected!r}")
                check(err == b"" and status == 0, f"skavel <{stdin!r}: status {status}, standard error {err!r}")
    finally:
        wine.stop()

    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("windows smoke test: all checks passed")


if __name__ == "__main__":
    main()
