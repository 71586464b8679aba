#!/usr/bin/env python3
"""Smoke test of the Windows build (preset windows) under wine.

Usage: smoke.py BUILD_DIR

Checks that tarvo.exe, lunek.exe and skavel.exe import no DLL beyond the
system's, carry no debug sections and carry their manifest and version
resource, then runs them under wine on a few files and lines of input and
compares their output bytes and exit statuses with values computed here:
CRC-32 and Adler-32 by zlib, CRC-16 by crcmod (Debian: python3-crcmod).

The programs read files in binary mode, so CR LF, 0x1A and zero bytes in a
file count as they are. Their standard streams are text streams, as for any
Windows console program: a line end goes out as CR LF, a CR LF read from
standard input is a line end, and 0x1A (Ctrl-Z) ends the input. Names are
UTF-8 on the command line and in the output, whatever the system's code
page: names in Cyrillic, in Japanese and with an emoji, a path of 300
characters, and wildcards, which the programs expand themselves as cmd
leaves them unexpanded.

wine runs with the prefix BUILD_DIR/wine (made here if CTest's WinePrefix
has not made it yet), no display and no debugging output, so the test also runs
as root in CI without a terminal.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import zlib

import crcmod.predefined

SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


# CRC-16 over 0x1021 in augmented form from the preset 0xFFFF: catalogued
# as CRC-16/AUG-CCITT, whose initial value 0x1D0F is the preset shifted
# through the 16 zero bits that augment the message.
crc16 = crcmod.predefined.mkCrcFun("crc-aug-ccitt")


def objdump(option, exe):
    tool = shutil.which("x86_64-w64-mingw32-objdump")
    return subprocess.run([tool, option, exe], check=True, capture_output=True, text=True).stdout


def imported_dlls(exe):
    return {line.split()[-1].lower() for line in objdump("-p", exe).splitlines() if "DLL Name:" in line}


def check_resources(name, exe):
    """The manifest with the UTF-8 code page, and the version resource with
    its strings, which resources hold in UTF-16."""
    with open(exe, "rb") as f:
        image = f.read()
    check(b"<activeCodePage" in image and b">UTF-8</activeCodePage>" in image and b">true</longPathAware>" in image,
          f"{name}.exe: no manifest with the UTF-8 code page and long paths")
    for key, value in (("OriginalFilename", name + ".exe"), ("ProductVersion", VERSION), ("LegalCopyright", COPYRIGHT)):
        check(key.encode("utf-16-le") in image and value.encode("utf-16-le") in image,
              f"{name}.exe: version resource without {key} {value}")
    sections = [line.split()[1] for line in objdump("-h", exe).splitlines() if line.strip()[:1].isdigit()]
    check(not any(s.startswith(".debug") for s in sections), f"{name}.exe has debug sections: {sections}")


def check_zip_texts(build):
    """The texts that go into the zip: Windows line ends throughout,
    LICENSE.txt the whole license, README.txt the Windows section and the
    pages of the three programs."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    texts = {}
    for name in ("README.txt", "LICENSE.txt"):
        with open(os.path.join(build, "windows", name), "rb") as f:
            texts[name] = f.read()
        check(texts[name].endswith(b"\r\n") and b"\n" not in texts[name].replace(b"\r\n", b"")
              and b"\r" not in texts[name].replace(b"\r\n", b""), f"{name}: line ends other than CR LF")
    with open(os.path.join(source, "LICENSE"), "rb") as f:
        check(texts["LICENSE.txt"] == f.read().replace(b"\n", b"\r\n"), "LICENSE.txt is not LICENSE")
    headings = [line for line in texts["README.txt"].split(b"\r\n") if line.startswith(b"##")]
    check(headings == [b"## Windows", b"### tarvo", b"### lunek", b"### skavel"],
          f"README.txt has the sections {headings}")


VERSION = "0.2.2"
COPYRIGHT = "Copyright (c) 2026 the tarvo developers, MIT License."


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
        # It also starts wine's own services with no pipe of ours: a service
        # that a program started would hold its output pipes open, and every
        # run would wait seconds for their end.
        subprocess.run([self.wine, "wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)

    def run(self, exe, args, cwd, stdin=b""):
        done = subprocess.run([self.wine, exe, *args], cwd=cwd, env=self.env, input=stdin,
                              capture_output=True, timeout=120, check=False)
        return done.stdout, done.stderr, done.returncode



def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    exe = {name: os.path.join(build, "bin", name + ".exe") for name in ("tarvo", "lunek", "skavel")}

    for name, path in exe.items():
        extra = imported_dlls(path) - SYSTEM_DLLS
        check(not extra, f"{name}.exe needs no DLL beyond the system's, but imports {sorted(extra)}")
        check_resources(name, path)

    # Past two of the 256 KiB pieces the programs read a file in.
    random_bytes = random.Random(12).randbytes(2 * 256 * 1024 + 70001)
    # A path of 300 characters below the working directory, past the 260
    # of MAX_PATH, written with backslashes as at cmd.
    long_path = "\\".join(["d" * 99, "e" * 99, "f" * 96 + ".txt"])
    files = {
        "empty": b"",
        "check.txt": b"123456789",
        # Text-mode traps: CR LF, Ctrl-Z and zero bytes, in the name a blank.
        "crlf 1a 00.bin": b"one\r\ntwo\r\n\x1a\x00\x00three\r\x1a\n\x00\r\n\x1a",
        "ff100k": b"\xff" * 100000,
        "random": random_bytes,
        # Names outside any one ANSI code page.
        "Привет мир.txt": b"Cyrillic",
        "日本語.txt": random_bytes[:5000],
        "😀 emoji.txt": b"abc",
        long_path: b"long path",
    }
    assert len(long_path) == 300
    paths = ["empty", "check.txt", "crlf 1a 00.bin", "missing", "ff100k", "random",
             "Привет мир.txt", "日本語.txt", "😀 emoji.txt", long_path]
    text_files = sorted(p for p in files if p.endswith(".txt") and "\\" not in p)

    wine = Wine(build)
    with tempfile.TemporaryDirectory(dir=build) as work:
        for name, data in files.items():
            path = os.path.join(work, *name.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        run = lambda name, args, stdin=b"": wine.run(exe[name], args, work, stdin)

        tarvo_banner = b"tarvo v0.2.2 - check crc32 checksums.\r\n"
        line_crc32 = lambda p: b"%08x\tCRC32 \t%s\r\n" % (zlib.crc32(files[p]), p.encode())
        for option, display, engine in (([], "CRC32", zlib.crc32), (["-2"], "CRC32", zlib.crc32),
                                        (["-a"], "ADLER32", zlib.adler32), (["-t"], "CRC16-CCITT", crc16)):
            line = lambda p: b"%08x\t%s \t%s\r\n" % (engine(files[p]), display.encode(), p.encode())
            out, err, status = run("tarvo", option + paths)
            expected = b"".join(line(p) for p in paths if p in files) + b"\r\n"
            check(out == expected, f"tarvo {option}: output {out!r}, expected {expected!r}")
            check(err.startswith(tarvo_banner) and err.endswith(b"error : unable to open 'missing'\r\n"),
                  f"tarvo {option}: standard error {err!r}")
            check(status == 0, f"tarvo {option}: status {status}")

            # cmd leaves the wildcards to the program, which lists every
            # match; a pattern that matches nothing stays as it is.
            out, err, status = wine.run("cmd", ["/c", exe["tarvo"], *option, "*.txt", "nothing*.z?"], work)
            lines = sorted(out.split(b"\r\n")[:-2])
            check(lines == sorted(line(p)[:-2] for p in text_files) and out.endswith(b"\r\n\r\n"),
                  f"cmd /c tarvo {option} *.txt: output {out!r}")
            check(err.endswith(b"error : unable to open 'nothing*.z?'\r\n") and status == 0,
                  f"cmd /c tarvo {option} *.txt: status {status}, standard error {err!r}")

        out, err, status = run("tarvo", ["-h"])
        lines = out.split(b"\r\n")
        check(out.startswith(b"usage : \r\n\ttarvo [-option]") and len(lines) == 16 and lines[-1] == b""
              and b"\n" not in out.replace(b"\r\n", b""), f"tarvo -h: output {out!r}")
        check(status == 16, f"tarvo -h: status {status}")
        # `/?` alone asks for the usage text, as -h does; beside a path it
        # is a path, which cannot open.
        usage, usage_status = out, status
        out, err, status = run("tarvo", ["/?"])
        check(out == usage and status == usage_status, f"tarvo /?: status {status}, output {out!r}")
        out, err, status = run("tarvo", ["check.txt", "/?"])
        check(out == line_crc32("check.txt") + b"\r\n" and err.endswith(b"error : unable to open '/?'\r\n")
              and status == 0, f"tarvo check.txt /?: status {status}, output {out!r}, standard error {err!r}")
        out, err, status = run("tarvo", ["-x"])
        check(out == b"\r\nInvalid parameter(s), type 'tarvo -h' for more information\r\n\r\n",
              f"tarvo -x: output {out!r}")
        check(status == 255, f"tarvo -x: status {status}")
        out, err, status = run("tarvo", [])
        check(status == 10 and out.startswith(b"usage : \r\n"), f"tarvo: status {status}, output {out!r}")

        lunek_line = lambda p: b"%08x\t%s\r\n" % (zlib.crc32(files.get(p, b"")), p.encode())
        out, err, status = run("lunek", paths)
        expected = b"".join(lunek_line(p) for p in paths)
        check(out == expected, f"lunek: output {out!r}, expected {expected!r}")
        check(err.startswith(b"lunek v0.1 - example application for TARVO class.\r\n")
              and err.endswith(b"\r\n%d object(s) total, finished.\r\n\r\n" % len(paths)),
              f"lunek: standard error {err!r}")
        check(status == 0, f"lunek: status {status}")
        # Started without cmd, the program still expands the wildcards; the
        # count is that of the names after expansion.
        out, err, status = run("lunek", ["*.txt", "nothing*"])
        check(sorted(out.split(b"\r\n")[:-2]) == sorted(lunek_line(p)[:-2] for p in text_files)
              and out.endswith(b"\r\n00000000\tnothing*\r\n")
              and err.endswith(b"\r\n%d object(s) total, finished.\r\n\r\n" % (len(text_files) + 1)),
              f"lunek *.txt: output {out!r}, standard error {err!r}")
        for args in ([], ["/?"]):
            out, err, status = run("lunek", args)
            check(out == b"" and err.endswith(b"\r\n\r\nusage : lunek file1 file2 ...\r\n\r\n") and status == 1,
                  f"lunek {args}: status {status}, output {out!r}, standard error {err!r}")

        # The input line and what is left of it after the text stream's
        # translation and the line end's removal; a wildcard argument is
        # ignored as any other.
        for stdin, line in ((b"abc\r\n", b"abc"), (b"abc\n", b"abc"), (b"\r\n", b""), (b"ab\r\ncd\r\n", b"ab"),
                            (b"ab\0cd\r\n", b"ab"), (b"ab\x1acd\r\n", b"ab"),
                            ("日本 😀\r\n".encode(), "日本 😀".encode())):
            out, err, status = run("skavel", ["*.txt"], stdin)
            expected = b'Enter a string : \r\n%08x\t"%s"\r\n\r\n' % (zlib.crc32(line), line)
            check(out == expected, f"skavel <{stdin!r}: output {out!r}, expected {expected!r}")
            check(err == b"" and status == 0, f"skavel <{stdin!r}: status {status}, standard error {err!r}")

    check_zip_texts(build)
    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("windows smoke test: all checks passed")


if __name__ == "__main__":
    main()
